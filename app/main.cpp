// volarix: the executable. Parses the command line, builds the engine with its devices (or
// the headless ones), boots the game and runs the loop.
//
// Sections: subcommands | the world | the loop | main.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/AppSettings.h"
#include "app/cmd_save.h"
#include "app/cmd_settings.h"
#include "app/stop_signals.h"
#include "engine/core/engine.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/input/input_module.h"
#include "engine/net/web_request.h"
#include "engine/render/render.h"
#include "engine/settings/settings.h"
#include "engine/store/save_store.h"
#include "engine/ui/ui_system.h"
#include "game/GameBoot.h"
#include "game/pilot/PilotRun.h"
#include "game/record/PlaneTable.h"

namespace {

// --- subcommands: `volarix NAME ...` hands everything after NAME to the command.
struct CommandRun {
  const char* name;
  int (*run)(int argc, char** argv);
};

const CommandRun kCommands[] = {
    {"save", RunSaveCommand},
    {"settings", RunSettingsCommand},
};

std::string DataDir(const vx::AppOptions& options) {
  return options.dataDir.empty() ? vx::SaveStore::DefaultDirectory() : options.dataDir;
}

// The player's settings as saved, read without taking the store (--help, --version).
vx::Settings PeekSettings(const vx::AppOptions& options) {
  const std::string dir = DataDir(options);
  if (!std::filesystem::exists(std::filesystem::path(dir) / vx::SaveStore::kFileName)) return {};
  vx::SaveStore store(dir, vx::SaveStore::Mode::ReadOnly);
  return vx::Settings::Read(store);
}

// The scenes --scene opens: the game's own, then the test scenes in the asset folder.
std::vector<std::string> SceneList() {
  std::vector<std::string> names = volarix::SceneNames();
  std::vector<std::string> tests;
  std::error_code ec;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(vx::Resources::AssetDir()) / "scenes", ec)) {
    if (e.path().extension() != ".json") continue;
    std::string n = e.path().stem().string();
    if (std::find(names.begin(), names.end(), n) == names.end()) tests.push_back(n);
  }
  std::sort(tests.begin(), tests.end());
  names.insert(names.end(), tests.begin(), tests.end());
  return names;
}

// --help: the options, the controls with the player's keys, the commands, then the scenes
// and the environment.
std::string FullHelp(const vx::KeyBindings& bindings) {
  std::string s = vx::HelpText(bindings);
  s += "\nscenes (--scene NAME):\n";
  for (const std::string& n : SceneList()) s += "  " + n + "\n";
  s += "\nenvironment:\n"
       "  VOLARIX_ASSETS=DIR   the folder with the game's scenes/, resources/ and sounds/\n"
       "                       (default: " +
       vx::Resources::AssetDir() +
       ")\n"
       "  XDG_DATA_HOME=DIR    the save goes to DIR/volarix (default: ~/.local/share/volarix)\n";
  return s;
}

// --- the world: the devices (a window unless headless, the input files) and the game.
volarix::WorldOptions ToWorldOptions(const vx::AppOptions& options, const vx::Settings& settings) {
  volarix::WorldOptions world;
  if (!options.headless) world.devices.window = vx::ToWindowOptions(options, settings);
  world.devices.replayInput = options.replayInput;
  world.devices.recordInput = options.recordInput;
  world.start = options.fly ? volarix::GameStart::Fly : volarix::GameStart::Splash;
  if (!options.scene.empty()) {
    world.start = volarix::GameStart::Scene;
    world.scene = options.scene;
  }
  world.model = options.model;
  world.promoFeed = options.promoFeed;
  world.pilot = options.pilot;
  return world;
}

// --- the loop

struct RunSummary {
  uint64_t frames = 0;
  double gameSeconds = 0, wallSeconds = 0;
  // The frames after the first, and the wall time from the end of the first to the end of the last.
  long long afterFirst = 0;
  double afterFirstSeconds = 0;
  // With --fps-report: each frame's own work (from its start to the end of its drawing, the
  // pace's sleep left out) in milliseconds, and how many frames of work outran the pace.
  std::vector<float> workMs;
  long long overPace = 0;
};

// Headless: the fixed step, as fast as the machine goes. Otherwise each frame is fed the real
// duration of the one before and paced to the frame rate (vx::FramePacer): the game's target
// (60 when it sets none), at most the player's cap; with no cap, vsync alone paces.
RunSummary RunLoop(vx::Engine& engine, const vx::AppOptions& options) {
  using Clock = vx::FramePacer::Clock;
  const auto start = Clock::now();
  vx::FramePacer pace(start);
  auto firstDone = start;
  long long done = 0;
  RunSummary s;
  // Room for the frames' figures up front (at most about 19 hours' worth at 60 fps, 16 MiB):
  // the loop itself allocates nothing.
  if (options.fpsReport) {
    constexpr long long kMostFrames = 1 << 22;
    s.workMs.reserve(static_cast<size_t>(options.frames > 0 ? std::min(options.frames, kMostFrames) : kMostFrames));
  }
  while ((options.frames < 0 || done < options.frames) && !engine.quitRequested()) {
    if (StopRequested()) {
      engine.Quit();
      break;
    }
    if (!options.headless) engine.SetRealFrameTime(pace.BeginFrame());
    if (!options.screenshot.empty() && done + 1 == options.frames)
      if (vx::RenderModule* rm = vx::RenderModule::Get()) rm->RequestCapture(options.screenshot);
    const auto workStart = Clock::now();
    engine.RunFrame();
    ++done;
    const auto workEnd = Clock::now();
    if (done == 1) firstDone = workEnd;
    const double workSeconds = std::chrono::duration<double>(workEnd - workStart).count();
    if (options.fpsReport && done > 1 && s.workMs.size() < s.workMs.capacity())
      s.workMs.push_back(static_cast<float>(workSeconds * 1000));
    if (!engine.scenes().failure().empty()) break;  // nothing to play: main() says why
    // Read each frame: a change in the settings takes effect at once.
    const int frameRateCap = vx::Settings::Current().frameRateCap;
    int fps = 0;
    if (!options.headless && frameRateCap > 0)
      fps = engine.targetFrameRate() > 0 ? std::min(engine.targetFrameRate(), frameRateCap) : frameRateCap;
    if (pace.EndFrame(fps, workSeconds)) ++s.overPace;
  }
  s.frames = engine.frameCount();
  s.gameSeconds = engine.time();
  const auto end = Clock::now();
  s.wallSeconds = std::chrono::duration<double>(end - start).count();
  s.afterFirst = done > 1 ? done - 1 : 0;
  s.afterFirstSeconds = std::chrono::duration<double>(end - firstDone).count();
  return s;
}

// --dump-ui: what is on screen when the run ends, for checks from outside.
bool DumpUi(const vx::AppOptions& options) {
  if (options.dumpUi.empty()) return true;
  vx::UISystem* ui = vx::UISystem::Find();
  std::FILE* f = std::fopen(options.dumpUi.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "volarix: cannot write the UI dump to '%s': %s\n", options.dumpUi.c_str(),
                 std::strerror(errno));
    return false;
  }
  const std::string json = ui ? ui->DumpJson() : std::string("{\"widgets\": []}\n");
  bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size() && std::fflush(f) == 0;
  int err = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok)
    std::fprintf(stderr, "volarix: cannot write the UI dump to '%s': %s\n", options.dumpUi.c_str(), std::strerror(err));
  return ok;
}

// The end of --log: a write that failed on the way (a full disk) is said, and fails the run.
bool CloseLog(std::FILE* file, const std::string& path) {
  if (!file) return true;
  bool ok = !std::ferror(file);
  int err = 0;
  if (!ok) {
    // The stream keeps no reason; one more byte, flushed, meets the same one again.
    std::clearerr(file);
    if (std::fputc('\n', file) == EOF || std::fflush(file) != 0) err = errno;
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok)
    std::fprintf(stderr, "volarix: the log was not fully written to '%s': %s\n", path.c_str(),
                 err ? std::strerror(err) : "a write failed");
  return ok;
}

bool SaveInputRecording(vx::Engine& engine, const vx::AppOptions& options) {
  vx::InputModule* input = engine.GetModule<vx::InputModule>();
  if (options.recordInput.empty() || !input) return true;
  std::string err;
  if (input->SaveRecording(options.recordInput, &err)) return true;
  std::fprintf(stderr, "volarix: the input recording was not written to '%s': %s\n", options.recordInput.c_str(),
               err.c_str());
  return false;
}

// The asset folder (VOLARIX_ASSETS, else the one the game was built with) must hold the
// scenes; false with a message when it does not.
bool AssetsPresent() {
  std::string dir = vx::Resources::AssetDir();
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::path(dir) / "scenes", ec)) return true;
  std::fprintf(stderr,
               "volarix: the asset folder %s has no scenes/ folder; set VOLARIX_ASSETS to the folder that holds "
               "the game's scenes/ and resources/\n",
               dir.c_str());
  return false;
}

// A scene that cannot load leaves nothing to play: say why and end.
bool SceneLoaded(vx::Engine& engine) {
  const std::string& why = engine.scenes().failure();
  if (why.empty()) return true;
  // the parser quotes bytes of the file: no control codes to the terminal
  const std::string shown = vx::WithoutControls(why);
  std::fprintf(stderr, "volarix: %s\n", shown.c_str());
  return false;
}

// --log FILE (every line, so a log file reads the same whatever the levels) and --verbose
// (stderr, from the level asked for up); false (with a message) when the file cannot be opened.
bool SetUpLog(const vx::AppOptions& options, std::FILE** file) {
  vx::LogBuffer& log = vx::LogBuffer::Get();
  if (!options.logFile.empty()) {
    *file = std::fopen(options.logFile.c_str(), "w");
    if (!*file) {
      std::fprintf(stderr, "volarix: cannot write the log to '%s': %s\n", options.logFile.c_str(),
                   std::strerror(errno));
      return false;
    }
    std::setvbuf(*file, nullptr, _IOLBF, 0);  // whole lines survive a crash
    log.SetEcho(*file, vx::LogLevel::Debug);
  }
  // Warnings and errors reach the terminal whatever is asked; --verbose shows more.
  log.SetSecondEcho(stderr, options.verbose ? options.verboseLevel : vx::LogLevel::Warning);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1][0] != '-') {
    for (const CommandRun& c : kCommands)
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "volarix: unknown command '%s' (try --help)\n", vx::WithoutControls(argv[1]).c_str());
    return 2;
  }
  vx::AppOptions options;
  std::string error;
  const vx::OptionChecks checks{SceneList, volarix::kModelViewerScene, vx::net::IsAllowedUrl};
  if (!vx::ParseOptions(argc, argv, options, &error, &checks)) {
    std::fprintf(stderr, "%s\n", vx::WithoutControls(error).c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(FullHelp(PeekSettings(options).bindings).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("volarix %s\n", VX_VERSION);
    if (options.verbose)  // where this copy reads from and saves to, for packagers and bug reports
      std::printf("assets: %s\nsave: %s\n", vx::Resources::AssetDir().c_str(),
                  (std::filesystem::path(DataDir(options)) / vx::SaveStore::kFileName).c_str());
    return 0;
  }
  // A window will open: SDL and the GL driver load on a worker meanwhile.
  if (!options.headless) vx::render::PreloadWindowLibraries();
  std::FILE* logFile = nullptr;
  if (!SetUpLog(options, &logFile)) return 1;
  if (!AssetsPresent()) return 1;
  // Ctrl+C, the session ending (SIGTERM, or SIGHUP from a closing terminal) and the window's
  // close button all end the loop the same way: a clean exit, everything committed. A frame
  // stuck for 2 s after a signal (or a second signal) ends the game at once.
  InstallStopSignals(2.0);
  volarix::PlaneTable::Get();  // read now: a broken install stops here, before any window opens

  RunSummary summary;
  int exitCode = 0;
  {
    vx::Engine engine(vx::ToEngineConfig(options));
    vx::Settings& settings = vx::Settings::Current();
    settings = vx::Settings::Read(vx::Prefs::Store());
    volarix::World world = volarix::BuildWorld(engine, ToWorldOptions(options, settings));
    if (!world.ok) {
      // Nothing of the game has started: no launch is counted.
      const bool noWindow = !options.headless && !world.devices.window;
      std::fprintf(stderr, "volarix: %s%s\n", vx::WithoutControls(world.error).c_str(),
                   noWindow ? " (use --headless to run without one)" : "");
      return 1;
    }
    if (!SceneLoaded(engine)) return 1;
    vx::ApplySettings(world.devices, settings);
    summary = RunLoop(engine, options);
    FinishStopSignals();
    vx::RememberWindow(options, settings);
    if (!SceneLoaded(engine)) exitCode = 1;
    if (options.pilot) volarix::ReportPilot();
    if (!SaveInputRecording(engine, options)) exitCode = 1;
    if (!DumpUi(options)) exitCode = 1;
  }  // a clean exit: OnApplicationQuit, scenes torn down, the store commits

  if (options.headless)
    std::printf("volarix: %llu frames, %.3f game seconds, %.3f wall seconds\n",
                static_cast<unsigned long long>(summary.frames), summary.gameSeconds, summary.wallSeconds);
  if (options.fpsReport) {
    // The first frame carries the start-up; the pace is what the frames after it held.
    const double fps = summary.afterFirst > 0 && summary.afterFirstSeconds > 0
                           ? static_cast<double>(summary.afterFirst) / summary.afterFirstSeconds
                           : 0;
    std::vector<float>& work = summary.workMs;
    std::sort(work.begin(), work.end());
    auto at = [&](double q) { return work.empty() ? 0.0 : work[static_cast<size_t>(q * (work.size() - 1))]; };
    std::printf(
        "volarix: %lld frames after the first in %.3f wall seconds, %.2f frames per second; frame work median %.2f "
        "ms, 99th percentile %.2f ms, %lld frames over the pace\n",
        summary.afterFirst, summary.afterFirstSeconds, fps, at(0.5), at(0.99), summary.overPace);
  }
  vx::LogBuffer::Get().SetEcho(nullptr);
  vx::LogBuffer::Get().SetSecondEcho(nullptr);
  if (!CloseLog(logFile, options.logFile)) exitCode = 1;
  return exitCode;
}
