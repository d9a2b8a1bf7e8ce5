// The command line of `volarix`: one table of options, each with its help text and the code
// that stores its value. Adding an option is one field here and one row in AppOptions.cpp.
//
//   vx::AppOptions o;
//   std::string err;
//   if (!vx::ParseOptions(argc, argv, o, &err, &checks)) { fprintf(stderr, "%s\n", err.c_str()); return 2; }
//
// Subcommands (`volarix save dump`) are not options: main() looks at the first argument first
// and hands the rest to the command, which parses its own arguments.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/bindings.h"

namespace vx {

struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  long long frames = -1;  // -1: run until the game quits
  uint64_t seed = 1;
  std::string logFile;                     // empty: the log stays in memory
  bool verbose = false;                    // echo the log to stderr...
  LogLevel verboseLevel = LogLevel::Info;  // ...from this level up (--verbose=LEVEL)
  std::string dataDir;                     // empty: the user's data folder
  DeviceProfile profile = DeviceProfile::Desktop;
  bool fly = false;                            // start a run at once, skipping the menus
  bool pilot = false;                          // the test pilot flies (implies fly)
  bool fullscreen = false;                     // --fullscreen (else --windowed, the default)
  bool displayModeGiven = false;               // --fullscreen or --windowed was given
  int windowWidth = 1280, windowHeight = 720;  // --geometry WxH
  bool geometryGiven = false;                  // --geometry was given
  std::string screenshot;                      // write the last frame to this PNG and exit
  bool fpsReport = false;                      // at exit, print the frames per second the run held
  std::string dumpUi;                          // at exit, the screen's widgets as JSON here
  std::string recordInput;                     // save the session's input here at exit
  std::string replayInput;                     // play this recorded input back
  std::string promoFeed;                       // the promotion feed's whole address
  std::string scene;                           // start in this scene (assets/scenes/NAME.json)
  std::string model;                           // --model: the model viewer shows this template
};

struct OptionSpec {
  const char* name;     // "--frames"
  const char* argName;  // "N", or nullptr for a flag
  const char* help;
  // Stores the value (nullptr for flags and for an optional value left out); returns "" or
  // what is wrong with the value.
  std::string (*apply)(AppOptions& options, const char* value);
  // The value may be left out; given, it follows '=' ("--verbose=debug"), never as the next
  // argument, so "--verbose --frames 10" still reads as two options.
  bool valueOptional = false;
};

// Every option, in the order --help lists them.
const std::vector<OptionSpec>& OptionTable();

// Parses argv[1..argc). False and *error ("volarix: ...") on an unknown option, a missing or
// bad value, or a stray argument. Accepts "--name value" and "--name=value" (only the latter for
// an optional value).
//
// With `checks`, the options are then read together (CheckOptions), as the game starts them.
struct OptionChecks;
bool ParseOptions(int argc, const char* const* argv, AppOptions& out, std::string* error,
                  const OptionChecks* checks = nullptr);

// What the options say together, once all are read. Some exclude each other (--fly or --pilot
// with --scene, --screenshot with --headless, --model with another scene than the model
// viewer's); some fill in others (--model opens the model viewer, --screenshot runs 120
// frames unless --frames says). What only the game knows comes from the caller; a check it
// leaves empty is skipped. Nothing is checked past --help, and past --version only the feed.
struct OptionChecks {
  std::function<std::vector<std::string>()> scenes;                           // the scenes --scene may name
  std::string modelViewerScene;                                               // where --model is shown
  std::function<bool(const std::string& url, std::string* why)> feedAllowed;  // --promo-feed
};
bool CheckOptions(AppOptions& o, const OptionChecks& checks, std::string* error);

// The subcommands (`volarix save dump`): name and usage, in the order --help lists them.
struct CommandHelp {
  const char* name;
  const char* usage;  // "save dump|erase [--yes] [--data-dir DIR]   show or erase the save store"
};
const std::vector<CommandHelp>& CommandTable();

// The --help text: usage, one line per option, the controls (with these key bindings) and the
// commands.
std::string HelpText(const KeyBindings& bindings = KeyBindings::Defaults());

// The manual page (roff, section 6) from the same tables, with the default key bindings.
std::string ManPage(const std::string& version);

// The engine settings the options imply.
EngineConfig ToEngineConfig(const AppOptions& options);

}  // namespace vx
