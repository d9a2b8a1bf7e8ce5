// One table of what each setting does to the live devices, walked whole at start or for the
// one key that changed.
#include "engine/settings/apply.h"

#include "engine/core/i18n.h"
#include "engine/input/input_module.h"
#include "engine/render/particle_system.h"
#include "engine/render/render.h"
#include "engine/render/ui_font.h"
#include "engine/ui/ui_system.h"

namespace vx {

namespace {

struct Target {
  std::string_view key;  // a setting's key, or a group's prefix ending in '.'
  bool atStart;          // false: the window opened with it, so only a change applies it
  void (*apply)(const Settings&, RenderModule*, InputModule*);
};

float Percent(int p) { return static_cast<float>(p) / 100.0f; }

const Target kTargets[] = {
    {"display.fullscreen", false,
     [](const Settings& s, RenderModule* rm, InputModule*) {
       if (rm) rm->SetFullscreen(s.fullscreen);
     }},
    {"display.vsync", false,
     [](const Settings& s, RenderModule* rm, InputModule*) {
       if (rm) rm->SetVSync(s.vsync);
     }},
    // Every key of the group: the bindings are checked and kept as one set.
    {"controls.", true,
     [](const Settings& s, RenderModule*, InputModule* in) {
       if (in) in->SetBindings(s.bindings);
     }},
    {"controller.rumble", true,
     [](const Settings& s, RenderModule*, InputModule* in) {
       if (in) in->rumbleStrength = Percent(s.rumble);
     }},
    {"display.render_scale", true,
     [](const Settings& s, RenderModule* rm, InputModule*) {
       if (rm) rm->SetRenderScale(Percent(s.renderScale));
     }},
    {"controls.pause_on_focus_loss", true,
     [](const Settings& s, RenderModule* rm, InputModule*) {
       if (rm) rm->SetPauseOnFocusLoss(s.pauseOnFocusLoss);
     }},
    // The language and the face of the texts: labels from data show the new language at once.
    {"display.language", true,
     [](const Settings& s, RenderModule*, InputModule*) { UIFont::SetLanguage(i18n::SetLanguage(s.language)); }},
    {"display.font", true, [](const Settings& s, RenderModule*, InputModule*) { UIFont::SetFamily(s.font); }},
    {"accessibility.ui_scale", true,
     [](const Settings& s, RenderModule*, InputModule*) { UISystem::SetUserScale(Percent(s.uiScale)); }},
    {"accessibility.reduced_motion", true,
     [](const Settings& s, RenderModule*, InputModule*) { ParticleSystem::reducedMotion = s.reducedMotion; }},
};

bool Matches(std::string_view target, std::string_view key) {
  return target.back() == '.' ? key.substr(0, target.size()) == target : key == target;
}

}  // namespace

void TakeFullscreenKey(RenderModule* window) {
  if (!window) return;
  Settings::Current().SetFullscreen(window->fullscreen());
  window->SetFullscreenKey([] {
    Settings& s = Settings::Current();
    s.SetFullscreen(!s.fullscreen);
    RenderModule* rm = RenderModule::Get();
    ApplyToDevices(s, "display.fullscreen", rm, nullptr);
    if (rm) s.SetFullscreen(rm->fullscreen());  // a switch the system refused changes nothing
  });
}

void ApplyToDevices(const Settings& s, RenderModule* window, InputModule* input) {
  for (const Target& t : kTargets)
    if (t.atStart) t.apply(s, window, input);
}

void ApplyToDevices(const Settings& s, std::string_view key, RenderModule* window, InputModule* input) {
  for (const Target& t : kTargets)
    if (Matches(t.key, key)) t.apply(s, window, input);
}

}  // namespace vx
