// SettingsUI: the settings window's pages, each change applied to the running game and saved.
//
// Sections: wiring | showing | sound | player settings | keys.
#include "game/screens/ScreenHelpers.h"
#include "game/screens/SettingsUI.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/i18n.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"
#include "engine/input/input_module.h"
#include "engine/math/vmath.h"
#include "engine/render/render.h"
#include "engine/settings/apply.h"
#include "engine/settings/settings.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui_system.h"
#include "game/screens/SettingsChoice.h"

namespace volarix {

// Fills the settings window from the player record and Settings::Current(), and sends each change
// straight back to them. Start wires the controls and collects the choice rows; later showings
// refill them in OnEnable. Choice rows change through ChangeChoice and ChangeSetting, keys through
// onClickKey, Update and TakeKey, and both paths end in SettingChanged, which applies, saves and
// logs. The key capture hangs on awaiting_: while it names an action, Update gives the next key
// pressed to that action.
VX_REGISTER(SettingsUI)

void SettingsUI::Describe(vx::ClassBuilder<SettingsUI>&) {}

namespace {

// Unlike the three-argument OnClick in ScreenHelpers, this one has no owner to check, so the
// callable must hold a Ref to whatever it uses and test it before the call.
template <class F>
void OnClick(vx::GameObject* button, F f) {
  if (button) vx::UIEventListener::Get(button)->onClick.Add([f](vx::GameObject*) { f(); });
}

// A label on the object itself wins; otherwise the text goes to its descendant named "Label", as
// on a button.
void SetLabel(vx::GameObject* go, std::string_view text) {
  if (!go) return;
  if (auto* l = go->GetComponent<vx::UILabel>()) {
    l->SetText(text);
  } else if (vx::GameObject* c = Named(go, "Label")) {
    if (auto* cl = c->GetComponent<vx::UILabel>()) cl->SetText(text);
  }
}

void EnableButton(vx::GameObject* button, bool on) {
  if (auto* b = button ? button->GetComponent<vx::UIButton>() : nullptr) b->isEnabled = on;
}

// Kept untranslated and passed through vx::Tr at each use, so it follows a change of language.
constexpr const char* kKeysHint = VX_N("Choose a key to change it.");
const vx::Color kOnColor(0.22f, 0.70f, 0.30f, 1), kOffColor(0.53f, 0.56f, 0.59f, 1);

}  // namespace

// --- wiring

void SettingsUI::Start() {
  playerData = PlayerData::GetInstance();
  // The listeners capture this Ref rather than `this`, so one that outlives the window does
  // nothing.
  vx::Ref<SettingsUI> self(this);
  if (musicSlider)
    musicSlider->onValueChanged.Add([self](float v) {
      if (self) self->onMusicSliderChange(v);
    });
  if (soundSlider)
    soundSlider->onValueChanged.Add([self](float v) {
      if (self) self->onSoundSliderChange(v);
    });
  if (sensitivitySlider)
    sensitivitySlider->onValueChanged.Add([self](float v) {
      if (self) self->onSensitivitySliderChange(v);
    });
  OnClick(buttonCancel, this, &SettingsUI::onClickCancelButton);
  for (size_t i = 0; i < tabs.size(); ++i)
    OnClick(tabs[i].get(), [self, i] {
      if (self) self->onClickTab(static_cast<int>(i));
    });
  vx::GameObject* window = thisWindow ? thisWindow.get() : gameObject();
  // Collected once: a row added to the window later would be neither wired nor refreshed.
  choices_ = window->GetComponentsInChildren<SettingsChoice>(true);
  for (SettingsChoice* c : choices_) {
    vx::Ref<SettingsChoice> choice(c);
    auto change = [self, choice](int direction) {
      if (self && choice) self->ChangeChoice(*choice, direction);
    };
    // The same test as in ChangeChoice: a row with neither steps nor options is a toggle, for
    // which the direction is ignored, hence the 0.
    if (c->steps.empty() && c->options.empty()) {
      OnClick(Named(c->gameObject(), "Toggle"), [change] { change(0); });
    } else {
      OnClick(Named(c->gameObject(), "Less"), [change] { change(-1); });
      OnClick(Named(c->gameObject(), "More"), [change] { change(1); });
    }
  }
  // The row's index is cast to the action, so keyRows must follow the order of vx::Action. Rows
  // beyond kActionCount are left unwired.
  for (size_t i = 0; i < keyRows.size() && i < static_cast<size_t>(vx::kActionCount); ++i)
    for (int slot = 0; slot < vx::kKeysPerAction; ++slot)
      OnClick(Named(keyRows[i].get(), slot == 0 ? "Key1" : "Key2"), [self, i, slot] {
        if (self) self->onClickKey(static_cast<vx::Action>(i), slot);
      });
  ShowValues();
  ShowPage(page_);
}

// Each showing starts from the record and the settings in force, on the first page: a flight
// start reloads the record, and the fullscreen key (F11) may have changed the display since.
void SettingsUI::OnEnable() {
  LayOutSections();
  // Reset before the rows are redrawn, so that they come up with their key buttons and not with a
  // leftover prompt. It also makes the StopAwaiting inside ShowPage return at once, leaving the
  // focus alone.
  awaiting_ = vx::Action::Count;
  SayOnKeysPage(vx::Tr(kKeysHint), false);
  if (!playerData) return;  // Start shows them
  ShowValues();
  ShowPage(0);
}

// A wait must not survive the window being hidden, or the first key after reopening could be
// bound.
void SettingsUI::OnDisable() { awaiting_ = vx::Action::Count; }

void SettingsUI::Update() {
  if (awaiting_ == vx::Action::Count) {
    // F11 switches fullscreen (through the settings) while the window is open.
    if (shownFullscreen_ != vx::Settings::Current().fullscreen) {
      shownFullscreen_ = vx::Settings::Current().fullscreen;
      for (SettingsChoice* c : choices_)
        if (c->setting == "display.fullscreen") ShowChoice(*c);
    }
    return;
  }
  if (vx::Time::frameCount() == awaitFrom_) return;  // the click or key that began the wait
  // Tested ahead of the key scan below, which would otherwise hand Escape to TakeKey as a key to
  // bind.
  if (vx::Input::GetKeyDown(vx::KeyCode::Escape)) {
    handleBackKey();
    return;
  }
  for (int b = 0; b < 3; ++b)
    if (vx::Input::GetMouseButtonDown(b)) {
      StopAwaiting();
      SayOnKeysPage(vx::Tr(kKeysHint), false);
      return;
    }
  // When several keys go down in one frame, the one with the lowest code is taken and the rest are
  // ignored.
  for (int k = 1; k < static_cast<int>(vx::KeyCode::Count); ++k)
    if (vx::Input::GetKeyDown(static_cast<vx::KeyCode>(k))) {
      TakeKey(static_cast<vx::KeyCode>(k));
      return;
    }
}

// Works in either order when Update and another caller both handle the same Escape press. If the
// other caller comes first, it ends the wait and Update finds nothing awaited.
bool SettingsUI::handleBackKey() {
  const uint64_t frame = vx::Time::frameCount();
  if (awaiting_ != vx::Action::Count) {
    awaitEndedByBack_ = frame;
    StopAwaiting();
    SayOnKeysPage(vx::Tr(kKeysHint), false);
    return true;
  }
  // If Update ended the wait in frame 500, a call later in frame 500 still returns true, while one
  // in frame 501 returns false.
  return awaitEndedByBack_ == frame;
}

// --- showing

void SettingsUI::ShowValues() {
  // The record is fetched anew here and in the slider handlers; the stored playerData only tells
  // OnEnable whether Start has run.
  PlayerData* pd = PlayerData::GetInstance();
  // Set without notifying, so that filling in the sliders does not run the change handlers and
  // save the record again.
  if (musicSlider) musicSlider->SetValueWithoutNotify(pd->musicVolume);
  if (soundSlider) soundSlider->SetValueWithoutNotify(pd->soundVolume);
  if (sensitivitySlider) sensitivitySlider->SetValueWithoutNotify(SensitivityToSlider(pd->sensorValue));
  shownFullscreen_ = vx::Settings::Current().fullscreen;
  for (SettingsChoice* c : choices_) ShowChoice(*c);
  ShowKeys();
}

// Stacks the active sections from the top. With heights 100 and 60, a hidden section between them
// and a spacing of 16, the offsets are 0 and 116. Runs only from OnEnable, so a section shown or
// hidden while the window is open does not move the others until the next showing.
void SettingsUI::LayOutSections() {
  float y = 0;
  bool first = true;
  for (const vx::Ref<vx::GameObject>& s : sections) {
    if (!s || !s->activeSelf()) continue;
    auto* w = s->GetComponent<vx::UIWidget>();
    if (!w) continue;
    if (!first) y += sectionSpacing;
    first = false;
    w->offset.y = y;
    y += w->size.y;
  }
}

void SettingsUI::ShowPage(int page) {
  if (page < 0 || page >= static_cast<int>(pages.size())) return;
  // Leaving a page ends a wait for a key, while the page with the key rows has not been switched
  // off yet. Choosing the current page again keeps the wait.
  if (page != page_) StopAwaiting();
  page_ = page;
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->SetActive(static_cast<int>(i) == page);
  for (size_t i = 0; i < tabs.size(); ++i)
    if (auto* b = tabs[i] ? tabs[i]->GetComponent<vx::UIButton>() : nullptr)
      b->color = static_cast<int>(i) == page ? selectedTabColor : tabColor;
}

void SettingsUI::onClickTab(int page) { ShowPage(page); }

void SettingsUI::ShowChoice(const SettingsChoice& c) {
  const std::string text = vx::Settings::Current().Get(c.setting);
  // Options take precedence over steps, here and in ChangeChoice; the two must agree, or the row
  // would show one kind of value and change another.
  if (!c.options.empty()) {
    SetLabel(Named(c.gameObject(), "Value"), SettingsChoice::OptionText(text));
    // A step that returns the same text means the end of the list, so that button is disabled.
    EnableButton(Named(c.gameObject(), "Less"), c.StepOption(text, -1) != text);
    EnableButton(Named(c.gameObject(), "More"), c.StepOption(text, 1) != text);
    return;
  }
  if (c.steps.empty()) {
    const bool on = text == "on";
    vx::GameObject* toggle = Named(c.gameObject(), "Toggle");
    SetLabel(toggle, vx::Tr(on ? "ON" : "OFF"));
    if (auto* b = toggle ? toggle->GetComponent<vx::UIButton>() : nullptr) b->color = on ? kOnColor : kOffColor;
    return;
  }
  const int value = std::atoi(text.c_str());
  SetLabel(Named(c.gameObject(), "Value"), c.ValueText(value));
  EnableButton(Named(c.gameObject(), "Less"), c.Step(value, -1) != value);
  EnableButton(Named(c.gameObject(), "More"), c.Step(value, 1) != value);
}

// --- sound

float SettingsUI::SensitivityToSlider(float s) {
  // Clamped, so a recorded value outside the range puts the slider at the nearer end. In a range
  // from 1 to 3, a sensitivity of 2.5 would give 0.75.
  return vx::math::Clamp01((s - PlayerData::kMinSensorValue) /
                           (PlayerData::kMaxSensorValue - PlayerData::kMinSensorValue));
}

float SettingsUI::SliderToSensitivity(float v) {
  float s =
      PlayerData::kMinSensorValue + vx::math::Clamp01(v) * (PlayerData::kMaxSensorValue - PlayerData::kMinSensorValue);
  // For example 1.234 becomes 12.34, rounds to 12 and is saved as 1.2.
  return std::round(s * 10.0f) / 10.0f;  // tenths: what the label shows is what is saved
}

void SettingsUI::onMusicSliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  pd->musicVolume = value;
  pd->updateSettingsValue();
}

void SettingsUI::onSoundSliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  pd->soundVolume = value;
  pd->updateSettingsValue();
}

void SettingsUI::onSensitivitySliderChange(float value) {
  PlayerData* pd = PlayerData::GetInstance();
  // The slider itself stays where the player left it; it moves to the rounded value at the next
  // ShowValues.
  pd->sensorValue = SliderToSensitivity(value);
  pd->updateSettingsValue();
}

void SettingsUI::onClickCancelButton(vx::GameObject*) {
  if (thisWindow) thisWindow->SetActive(false);
}

// --- player settings

void SettingsUI::ChangeChoice(SettingsChoice& c, int direction) {
  // Works out the new value as text, the form in which Settings takes all three kinds of row. At
  // the end of a list it returns early, so nothing is applied, saved or logged.
  const std::string text = vx::Settings::Current().Get(c.setting);
  std::string next;
  if (!c.options.empty()) {
    next = c.StepOption(text, direction);
    if (next == text) return;
  } else if (c.steps.empty()) {
    next = text == "on" ? "off" : "on";
  } else {
    const int value = std::atoi(text.c_str()), to = c.Step(value, direction);
    if (to == value) return;
    next = std::to_string(to);
  }
  std::string why;
  // A refused value is only logged. The row is redrawn from the settings in either case, so it
  // shows what is in force and not what was asked for.
  if (!ChangeSetting(c.setting, next, &why)) vx::Log(vx::LogLevel::Warning, why);
  ShowChoice(c);
  // A new language: the texts this window sets itself are made again in it.
  if (c.setting == "display.language") {
    ShowValues();
    ShowKeys();
    SayOnKeysPage(vx::Tr(kKeysHint), false);
  }
}

bool SettingsUI::ChangeSetting(const std::string& key, const std::string& text, std::string* error) {
  // On a refusal `error` carries the reason and SettingChanged is skipped, so nothing is applied
  // or saved.
  if (!vx::Settings::Current().Set(key, text, error)) return false;
  SettingChanged(key);
  return true;
}

void SettingsUI::SettingChanged(const std::string& key) {
  vx::Settings& s = vx::Settings::Current();
  // What each takes to show at once; the frame-rate cap and the captions are read each frame.
  vx::ApplyToDevices(s, key, vx::RenderModule::Get(), vx::InputModule::Get());
  // Comes after ApplyToDevices, since the pulse has to be felt at the strength just set.
  if (key == "controller.rumble") vx::Input::Rumble(1.0f, 250);  // so the player feels the new strength
  // Write puts the settings into the store and Save follows; the other way round, this change
  // would be missing from what is saved.
  s.Write(vx::Prefs::Store());
  vx::Prefs::Save();
  vx::Log("Setting " + key + ": " + s.Get(key));
}

// --- keys

void SettingsUI::ShowKeys() {
  const vx::KeyBindings& b = vx::Settings::Current().bindings;
  for (size_t i = 0; i < keyRows.size() && i < static_cast<size_t>(vx::kActionCount); ++i) {
    vx::GameObject* row = keyRows[i].get();
    if (!row) continue;
    const vx::Action a = static_cast<vx::Action>(i);
    const std::vector<vx::KeyCode>& keys = b.Keys(a);
    const bool waiting = awaiting_ == a;
    for (int slot = 0; slot < vx::kKeysPerAction; ++slot) {
      vx::GameObject* button = Named(row, slot == 0 ? "Key1" : "Key2");
      if (!button) continue;
      // While the row waits, both of its key buttons give way to the prompt, not just the one
      // clicked.
      button->SetActive(!waiting);
      SetLabel(button, slot < static_cast<int>(keys.size()) ? vx::Tr("key", vx::KeyCodeLabel(keys[slot])) : "-");
    }
    if (vx::GameObject* prompt = Named(row, "Prompt")) prompt->SetActive(waiting);
  }
}

void SettingsUI::onClickKey(vx::Action action, int slot) {
  // The action is later used as an index into keyRows, so anything outside the enum is refused
  // here.
  if (static_cast<int>(action) < 0 || action >= vx::Action::Count) return;
  awaiting_ = action;
  awaitingSlot_ = slot;
  awaitFrom_ = vx::Time::frameCount();
  // No focus while waiting, so the key pressed moves nothing and activates nothing; a keyboard
  // or controller player gets it back on the button afterwards (a click had cleared it).
  if (vx::UISystem* ui = vx::UISystem::Find()) {
    refocus_ = ui->focused() != nullptr;
    ui->SetFocus(nullptr);
  }
  ShowKeys();
  // Delete is offered only when there is a second key to clear, matching the branch in TakeKey.
  const bool second = slot > 0 && vx::Settings::Current().bindings.Keys(action).size() > 1;
  SayOnKeysPage(vx::Format(vx::Tr(second ? "Press the key for {action}. Esc cancels, Delete clears it."
                                         : "Press the key for {action}. Esc cancels."),
                           {{"action", vx::Tr(vx::ActionLabel(action))}}),
                false);
}

void SettingsUI::TakeKey(vx::KeyCode key) {
  // Copied first, because StopAwaiting resets awaiting_ before SetKeys needs the action.
  const vx::Action a = awaiting_;
  const size_t slot = static_cast<size_t>(awaitingSlot_);
  const vx::KeyBindings& now = vx::Settings::Current().bindings;
  // A copy: the bindings in force stay as they are until SetKeys accepts the whole list.
  std::vector<vx::KeyCode> keys = now.Keys(a);
  // Only the second slot treats Delete as a command; in the first slot it goes on as an ordinary
  // key. With no second key the list stays unchanged.
  if (key == vx::KeyCode::Delete && slot > 0) {
    if (keys.size() > 1) keys.resize(1);
  } else if (slot < keys.size() && keys[slot] == key) {
    // the key it has already
  } else if (keys.size() > 1 && keys[1 - slot] == key) {
    std::swap(keys[0], keys[1]);  // the action's other key: the two change places
  } else if (slot < keys.size()) {
    // With keys A and B, pressing C for slot 1 gives A and C, while pressing B for slot 0 takes
    // the branch above and gives B and A.
    keys[slot] = key;
  } else {
    // The slot is still empty. If the action had no keys at all, one chosen for the second slot
    // becomes its first.
    keys.push_back(key);
  }
  // Looked up before SetKeys runs, since `now` refers to the live bindings. It serves to name the
  // action that holds the key if the change is refused.
  const vx::Action other = now.ActionOf(key);
  std::string why;
  StopAwaiting();
  if (vx::Settings::Current().SetKeys(a, keys, &why)) {
    SettingChanged(std::string("controls.") + vx::ActionName(a));
    SayOnKeysPage(vx::Tr(kKeysHint), false);
  } else if (other != vx::Action::Count && other != a) {
    SayOnKeysPage(
        vx::Format(vx::Tr("{key} is taken by {action}: give it another key first."),
                   {{"key", vx::Tr("key", vx::KeyCodeLabel(key))}, {"action", vx::Tr(vx::ActionLabel(other))}}),
        true);
  } else if (key == vx::KeyCode::F11) {
    SayOnKeysPage(vx::Tr("F11 switches fullscreen: choose another key."), true);
  } else {
    SayOnKeysPage(why, true);
  }
  // StopAwaiting drew the rows before SetKeys ran, so they are drawn again with the new keys.
  ShowKeys();
}

void SettingsUI::StopAwaiting() {
  // Without a wait nothing happens, so callers need not check first and the focus is not
  // disturbed.
  if (awaiting_ == vx::Action::Count) return;
  const size_t row = static_cast<size_t>(awaiting_);
  awaiting_ = vx::Action::Count;
  // Must come before SetFocus: it brings back the key buttons hidden during the wait, one of which
  // may get the focus.
  ShowKeys();
  vx::UISystem* ui = vx::UISystem::Find();
  if (!ui) return;
  vx::GameObject* button =
      refocus_ && row < keyRows.size() ? Named(keyRows[row].get(), awaitingSlot_ == 0 ? "Key1" : "Key2") : nullptr;
  ui->SetFocus(button);  // none for a pointer player (a key pressed may have focused something)
}

void SettingsUI::SayOnKeysPage(std::string_view text, bool refusal) {
  if (!keyMessage) return;
  keyMessage->SetText(text);
  // Set along with every text, so a hint that follows a refusal loses the refusal's colour.
  keyMessage->color = refusal ? refusalColor : hintColor;
}

}  // namespace volarix
