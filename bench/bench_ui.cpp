// The flight screen's UI each frame: pointer dispatch and the draw list over the HUD and the
// pause templates, and a whole frame with the HUD counting a power down and a sound playing.
#include <chrono>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "engine/core/i18n.h"
#include "engine/render/ui_font.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui.h"
#include "game/GameBoot.h"
#include "game/record/PlayerData.h"

namespace {

struct FlightScreen {
  std::filesystem::path dir;
  std::unique_ptr<vx::Engine> engine;
  vx::UISystem* ui = nullptr;
  vx::GameObject* hud = nullptr;
  FlightScreen() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    vx::Prefs::SetDataDirectory(dir.string());
    engine = std::make_unique<vx::Engine>();
    volarix::WorldOptions options;
    options.devices.audio = vx::AudioMode::Silent;
    ui = volarix::BuildWorld(*engine, options).devices.ui;
    hud = vx::Instantiate(vx::Resources::Load("UI/FlyHUD"));
    vx::Instantiate(vx::Resources::Load("UI/PauseUI"));
    engine->RunFrames(2);
  }
  ~FlightScreen() {
    engine.reset();
    volarix::PlayerData::DestroyInstanceForTests();
    vx::Prefs::Close();
    vx::Prefs::SetDataDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_UiDispatchAndDrawList(benchmark::State& state) {
  FlightScreen s;
  vx::UIDrawList list;
  vx::PointerSample p{true, {640, 360}, false};
  uint64_t allocs = 0;
  for (auto _ : state) {
    uint64_t a = vxbench::AllocationCount();
    s.ui->Dispatch(p);
    s.ui->BuildDrawList(list);
    allocs += vxbench::AllocationCount() - a;
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiDispatchAndDrawList);

void BM_HudFrame(benchmark::State& state) {
  FlightScreen s;
  volarix::PlayerData* pd = volarix::PlayerData::GetInstance();
  auto* go = vx::GameObject::Create("engine loop");
  auto* src = go->AddComponent<vx::AudioSource>();
  src->SetClip(vx::AssetStore::Get().Load<vx::AudioClip>("sounds/engine_loop.wav"));
  src->SetLoop(true);
  src->Play();
  uint64_t allocs = 0;
  for (auto _ : state) {
    pd->powerRemainingTimer = 75;
    pd->curDistanceCounter += 0.1f;
    uint64_t a = vxbench::AllocationCount();
    s.engine->RunFrame();
    allocs += vxbench::AllocationCount() - a;
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HudFrame);

// One frame of the real game scene's main-screen root, idle (no input): layout, the UI walk
// and the draw list, with the rest of the frame; `open` picks the window shown. With `lang`,
// the language changes first and the first frame in it (every label laid out and shaped
// again) is reported as firstFrameMs.
void MenuRootFrame(benchmark::State& state, bool planeMenu, const char* lang = nullptr) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(tmpl.data());
  vx::Prefs::SetDataDirectory(dir.string());
  {
    vx::Engine engine;
    volarix::WorldOptions options;
    options.devices.audio = vx::AudioMode::Silent;
    options.start = volarix::GameStart::Splash;
    vx::UISystem* ui = volarix::BuildWorld(engine, options).devices.ui;
    engine.RunFrames(120);  // the splash, then the main screen with its first prompt
    if (vx::GameObject* root = vx::GameObject::Find("MainScreenRoot"); root && planeMenu)
      if (vx::Transform* menu = root->transform()->FindDescendant("MenuWindow")) {
        // As the menu button does: the main window goes, the menu comes with the stand's
        // camera, its live picture and the showcase loop.
        if (vx::Transform* main = root->transform()->FindDescendant("MainWindow")) main->gameObject()->SetActive(false);
        menu->gameObject()->SetActive(true);
        engine.RunFrames(60);
      }
    // The list is kept from frame to frame, as the renderer keeps its own: fill it once first,
    // so its first growth is not counted as the frame's.
    vx::UIDrawList list;
    if (lang) {
      vx::UIFont::SetLanguage(vx::i18n::SetLanguage(lang));
      const auto t0 = std::chrono::steady_clock::now();
      engine.RunFrame();
      ui->BuildDrawList(list);
      state.counters["firstFrameMs"] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    ui->BuildDrawList(list);
    uint64_t allocs = 0;
    for (auto _ : state) {
      uint64_t a = vxbench::AllocationCount();
      engine.RunFrame();
      ui->BuildDrawList(list);
      allocs += vxbench::AllocationCount() - a;
      benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  }
  if (lang) vx::UIFont::SetLanguage(vx::i18n::SetLanguage("en"));
  volarix::PlayerData::DestroyInstanceForTests();
  vx::Prefs::Close();
  vx::Prefs::SetDataDirectory("");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
void BM_MainScreenFrame(benchmark::State& state) { MenuRootFrame(state, false); }
BENCHMARK(BM_MainScreenFrame);
// The main screen in languages with other scripts and longer words.
void BM_MainScreenFrameGerman(benchmark::State& state) { MenuRootFrame(state, false, "de"); }
BENCHMARK(BM_MainScreenFrameGerman);
void BM_MainScreenFrameJapanese(benchmark::State& state) { MenuRootFrame(state, false, "ja"); }
BENCHMARK(BM_MainScreenFrameJapanese);
void BM_MainScreenFrameArabic(benchmark::State& state) { MenuRootFrame(state, false, "ar"); }
BENCHMARK(BM_MainScreenFrameArabic);
// The plane menu open: every few seconds a showcase path ends and the next is instantiated.
void BM_PlaneMenuFrame(benchmark::State& state) { MenuRootFrame(state, true); }
BENCHMARK(BM_PlaneMenuFrame);

}  // namespace

BENCHMARK_MAIN();
