// The option table and its parser.
#include "app/AppOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vx {

namespace {

// Whole decimal numbers only: "12x", "", "-1" (for unsigned) and overflow are refused.
bool ParseUnsigned(const char* text, uint64_t max, uint64_t& out) {
  // Refuses null, empty and signed text before strtoull sees it. For "" strtoull would report no
  // error and return 0 with end at the terminator, so the checks below would accept it, and for
  // "-1" it would return a huge wrapped value.
  if (!text || !*text || *text == '-' || *text == '+') return false;
  // strtoull sets errno on overflow but does not clear it on success, so an error left by an
  // earlier call would make a good number look bad.
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  // Three separate refusals: overflow (errno), text after the digits (for "12x" end stops at the
  // 'x') and a number above the caller's limit. out is written only after all three pass, so a
  // failed parse leaves it as it was.
  if (errno != 0 || *end != '\0' || v > max) return false;
  out = v;
  return true;
}

std::string SetFrames(AppOptions& o, const char* v) {
  uint64_t n;
  // The INT64_MAX limit keeps the cast to long long from turning negative. A negative frames means
  // that --frames was not given, and CheckOptions relies on that.
  if (!ParseUnsigned(v, static_cast<uint64_t>(INT64_MAX), n))
    return "--frames takes a whole number of frames, not '" + std::string(v) + "'";
  o.frames = static_cast<long long>(n);
  return "";
}

std::string SetSeed(AppOptions& o, const char* v) {
  uint64_t n;
  if (!ParseUnsigned(v, UINT64_MAX, n))
    return "--seed takes a whole number from 0 to 18446744073709551615, not '" + std::string(v) + "'";
  o.seed = n;
  return "";
}

std::string SetProfile(AppOptions& o, const char* v) {
  // The match is exact and case-sensitive. Any other word leaves o.profile as it was and returns
  // the message.
  if (std::strcmp(v, "desktop") == 0)
    o.profile = DeviceProfile::Desktop;
  else if (std::strcmp(v, "phone") == 0)
    o.profile = DeviceProfile::Phone;
  else
    return "--profile is desktop or phone, not '" + std::string(v) + "'";
  return "";
}

// Shared by the options whose value is kept as plain text. v must not be null, which ParseOptions
// ensures for an option that requires a value. Both "--log=" and a quoted empty argument arrive as
// "" and are refused here, so an empty string in AppOptions keeps meaning that the option was not
// given.
std::string NonEmpty(const char* name, const char* v, std::string& dst) {
  if (!*v) return std::string(name) + " needs a non-empty value";
  dst = v;
  return "";
}

std::string SetVerbose(AppOptions& o, const char* v) {
  o.verbose = true;
  // The level goes back to Info first, so the last --verbose decides alone: after "--verbose=debug
  // --verbose" the level is Info. v is null when the value was left out, and then Info stands.
  o.verboseLevel = LogLevel::Info;
  if (v && !ParseLogLevel(v, &o.verboseLevel))
    return "--verbose takes debug, info, warning or error, not '" + std::string(v) + "'";
  return "";
}

std::string SetGeometry(AppOptions& o, const char* v) {
  std::string text = v;
  // Splits at the first 'x': "1280x720" gives x = 4, then "1280" and "720". In "1280x720x2" the
  // second part is "720x2", which ParseUnsigned refuses.
  size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  // The order of the tests matters. The npos test must come before the substr calls use x, and w
  // and h are compared with 64 only once both have parsed. For "1280x" the second substr starts at
  // the end of the text, which is allowed, and its empty result is refused. The 16384 limit also
  // makes the casts to int below exact.
  if (x == std::string::npos || !ParseUnsigned(text.substr(0, x).c_str(), 16384, w) ||
      !ParseUnsigned(text.substr(x + 1).c_str(), 16384, h) || w < 64 || h < 64)
    return "--geometry takes WIDTHxHEIGHT in pixels, each from 64 to 16384, not '" + text + "'";
  o.windowWidth = static_cast<int>(w);
  o.windowHeight = static_cast<int>(h);
  o.geometryGiven = true;
  return "";
}

// A resource-store path such as "models/plane_1" or "4_Obstacles/p_obstacle_03_twin_pillars":
// relative, inside the asset folder, without the ".json".
std::string SetModel(AppOptions& o, const char* v) {
  std::string p = v;
  // An absolute path and one with a backslash are refused at once. The loop below splits only at
  // '/', so it would see "..\\x" as one ordinary part.
  bool bad = p.empty() || p[0] == '/' || p.find('\\') != std::string::npos;
  // Checks each part between slashes. The test is start <= size, not <, so that a trailing slash
  // is caught: for "models/" the second round starts at 7, the size, and finds an empty part. A
  // double slash gives an empty part in the same way, and "a/../b" stops at its second part.
  for (size_t start = 0; !bad && start <= p.size();) {
    size_t end = p.find('/', start);
    std::string part = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") bad = true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (bad) return "--model takes a template path under assets/resources such as models/plane_1, not '" + p + "'";
  o.model = p;
  return "";
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
  // Built on the first call and kept for the rest of the run, so the OptionSpec pointer that
  // ParseOptions holds stays valid. The lambdas must capture nothing, because apply is a plain
  // function pointer.
  static const std::vector<OptionSpec> table = {
      {"--help", nullptr, "show this help and exit",
       [](AppOptions& o, const char*) {
         o.help = true;
         return std::string();
       }},
      {"--version", nullptr, "print the version and exit",
       [](AppOptions& o, const char*) {
         o.version = true;
         return std::string();
       }},
      {"--headless", nullptr, "run without window, GPU or sound card, at a fixed 1/60 s step",
       [](AppOptions& o, const char*) {
         o.headless = true;
         return std::string();
       }},
      {"--frames", "N", "stop after N frames (default: run until the game quits)", SetFrames},
      {"--seed", "S", "seed of the shared random generator (default 1)", SetSeed},
      {"--log", "FILE", "also write the engine log to FILE, every line of every level",
       [](AppOptions& o, const char* v) { return NonEmpty("--log", v, o.logFile); }},
      {"--verbose", "LEVEL",
       "also write the engine log to stderr: info and up, or from LEVEL up (debug, info, warning, error)", SetVerbose,
       true},
      {"--data-dir", "DIR", "keep the save store in DIR instead of the user's data folder",
       [](AppOptions& o, const char* v) { return NonEmpty("--data-dir", v, o.dataDir); }},
      {"--profile", "desktop|phone", "device profile: keyboard steering, or tilt emulated from keys and mouse",
       SetProfile},
      {"--fly", nullptr, "start a run at once, skipping the menus",
       [](AppOptions& o, const char*) {
         o.fly = true;
         return std::string();
       }},
      {"--pilot", nullptr, "the test pilot flies run after run (implies --fly); prints each run",
       [](AppOptions& o, const char*) {
         // Setting fly as well lets CheckOptions test fly alone and still cover --pilot.
         o.pilot = o.fly = true;
         return std::string();
       }},
      {"--fullscreen", nullptr, "open the window fullscreen (F11 toggles; the last choice is remembered)",
       [](AppOptions& o, const char*) {
         // displayModeGiven records that the mode was asked for. ToWindowOptions uses fullscreen
         // from here only when it is set, and RememberWindow then keeps the saved mode.
         o.fullscreen = o.displayModeGiven = true;
         return std::string();
       }},
      {"--windowed", nullptr, "open a normal window (the default)",
       [](AppOptions& o, const char*) {
         // false is already the default, but together with displayModeGiven it overrides a saved
         // fullscreen mode. If --fullscreen and --windowed are both given, the later one wins.
         o.fullscreen = false;
         o.displayModeGiven = true;
         return std::string();
       }},
      {"--geometry", "WxH", "window size for this launch (default: the size it had last time, first 1280x720)",
       SetGeometry},
      {"--screenshot", "FILE", "write the last frame to FILE as PNG and exit (with --frames N, default 120)",
       [](AppOptions& o, const char* v) { return NonEmpty("--screenshot", v, o.screenshot); }},
      {"--fps-report", nullptr,
       "at exit, print the frames per second the run held (frames after the first over their wall time) and each "
       "frame's own work, the pace's sleep left out (median, 99th percentile)",
       [](AppOptions& o, const char*) {
         o.fpsReport = true;
         return std::string();
       }},
      {"--dump-ui", "FILE",
       "at exit, write the screen's widgets (path, kind, text, pixel rectangle, active, interactable) to FILE as JSON",
       [](AppOptions& o, const char* v) { return NonEmpty("--dump-ui", v, o.dumpUi); }},
      {"--record-input", "FILE", "record every key, click and tilt of the session to FILE (written at exit)",
       [](AppOptions& o, const char* v) { return NonEmpty("--record-input", v, o.recordInput); }},
      {"--replay-input", "FILE", "play back input recorded with --record-input (same --seed: headless, the same run)",
       [](AppOptions& o, const char* v) { return NonEmpty("--replay-input", v, o.replayInput); }},
      {"--promo-feed", "URL", "fetch the promotion feed from URL (https, or http on this machine) instead of the sheet",
       [](AppOptions& o, const char* v) { return NonEmpty("--promo-feed", v, o.promoFeed); }},
      {"--scene", "NAME", "open the scene NAME instead of the splash (the scenes are listed below)",
       [](AppOptions& o, const char* v) {
         std::string n = v ? v : "";
         // The name stands for a file under assets/scenes, so slashes and dots are kept out. The
         // cast to unsigned char is needed because isalnum is undefined for negative char values,
         // which bytes outside ASCII can have.
         bool ok = !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
         });
         if (!ok) return "--scene takes a scene name (letters, digits, '_' and '-'), not '" + n + "'";
         o.scene = n;
         return std::string();
       }},
      {"--model", "PATH",
       "show the template PATH (models/plane_1, 4_Obstacles/...) in the ModelViewer scene (implies --scene ModelViewer)",
       SetModel},
  };
  return table;
}

// Works from left to right and writes into out as it goes. The first error ends the parse, and
// what earlier options stored stays in out, so a caller should not use out after false. A repeated
// option is applied again, and for options that store a value the last one wins.
bool ParseOptions(int argc, const char* const* argv, AppOptions& out, std::string* error, const OptionChecks* checks) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "volarix: " + what;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The minimum of 3 characters also refuses a bare "--". Short forms such as "-h" and plain
    // words end here too.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) return fail("unexpected argument '" + arg + "' (try --help)");
    std::string name = arg;
    const char* inlineValue = nullptr;
    // Only the first '=' splits, so "--log=a=b" is the option --log with the value "a=b".
    size_t eq = arg.find('=');
    if (eq != std::string::npos) {
      name = arg.substr(0, eq);
      // Points into argv, not into the local arg, so it does not depend on that string's lifetime.
      // For "--log=" it points at the terminator: empty but not null, and so it counts as a given
      // value.
      inlineValue = argv[i] + eq + 1;
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& s : OptionTable())
      if (name == s.name) spec = &s;
    if (!spec) return fail("unknown option '" + name + "' (try --help)");
    const char* value = nullptr;
    // Only a value after '=' is taken here, otherwise value stays null. In "--verbose debug" the
    // word debug is left for the next round, which refuses it as an unexpected argument.
    if (spec->argName && spec->valueOptional) {
      value = inlineValue;
    } else if (spec->argName) {
      // A value after '=' comes first; failing that, the next argument is taken as it stands, even
      // one that begins with "--". The ++i keeps the loop from reading that argument again as an
      // option.
      if (inlineValue)
        value = inlineValue;
      else if (i + 1 < argc)
        value = argv[++i];
      else
        return fail(name + " needs a value (" + spec->argName + ")");
    } else if (inlineValue) {
      return fail(name + " takes no value");
    }
    std::string problem = spec->apply(out, value);
    if (!problem.empty()) return fail(problem);
  }
  // The joint checks wait until the whole line is read, so the order in which options were typed
  // does not matter to them. Without checks the parse alone decides.
  return !checks || CheckOptions(out, *checks, error);
}

bool CheckOptions(AppOptions& o, const OptionChecks& checks, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "volarix: " + what;
    return false;
  };
  if (o.help) return true;
  // feedAllowed is tested before it is called because calling an empty std::function throws. This
  // check stands before the return for --version, so a refused feed fails even there.
  if (std::string why; !o.promoFeed.empty() && checks.feedAllowed && !checks.feedAllowed(o.promoFeed, &why))
    return fail("--promo-feed: " + why);
  if (o.version) return true;
  // The list of scenes is asked for only when a scene was named. It is also used to build the
  // message, joined as "a, b, c".
  if (!o.scene.empty() && checks.scenes) {
    const std::vector<std::string> names = checks.scenes();
    if (std::find(names.begin(), names.end(), o.scene) == names.end()) {
      std::string list;
      for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
      return fail("there is no scene '" + o.scene + "' (the scenes: " + list + ")");
    }
  }
  // Comes after the scene lookup, so a scene typed by the user has been checked by now, while the
  // viewer's own name is filled in without a lookup. Naming the viewer scene along with --model is
  // accepted.
  if (!o.model.empty()) {
    if (!o.scene.empty() && o.scene != checks.modelViewerScene)
      return fail("--model is shown in the " + checks.modelViewerScene + " scene, not in '" + o.scene + "'");
    o.scene = checks.modelViewerScene;
  }
  // Runs after --model has filled in the scene, so --fly with --model is refused here as well,
  // even when --scene was not typed.
  if (o.fly && !o.scene.empty()) return fail("--fly and --pilot start in the game scene; leave out --scene");
  if (!o.screenshot.empty()) {
    if (o.headless)
      return fail("--screenshot needs a picture: drop --headless (SDL_VIDEODRIVER=offscreen needs no display)");
    // Only a negative count, meaning not given, is replaced. An explicit --frames 0 stays 0.
    if (o.frames < 0) o.frames = 120;
  }
  return true;
}

const std::vector<CommandHelp>& CommandTable() {
  // In each usage text the first run of three spaces divides the syntax from its description.
  // ManPage splits there, so a new row must keep the three spaces and use none earlier in its
  // syntax.
  static const std::vector<CommandHelp> table = {
      {"save", "save dump|erase [--yes] [--data-dir DIR]   show or erase the save store"},
      {"settings",
       "settings [list|get KEY|set KEY VALUE|reset KEY|reset --all] [--data-dir DIR]   "
       "display, control and accessibility settings"},
  };
  return table;
}

namespace {

// Builds the left column of the help: "--help" for a flag, "--frames N" for a required value and
// "--verbose[=LEVEL]" for an optional one. The brackets include the '=' because ParseOptions takes
// an optional value in that form only.
std::string OptionLeft(const OptionSpec& o) {
  if (!o.argName) return std::string(o.name);
  return std::string(o.name) + (o.valueOptional ? "[=" : " ") + o.argName + (o.valueOptional ? "]" : "");
}

// The controls, one line each: what the player does and with what.
std::vector<std::pair<std::string, std::string>> ControlLines(const KeyBindings& b) {
  std::vector<std::pair<std::string, std::string>> lines;
  // Joins the key names of one action, such as "UpArrow or W". The names come from the bindings
  // passed in, while the touch and controller parts below, and the Back and Fullscreen lines, are
  // fixed text that must be kept in step by hand.
  auto keys = [&](Action a) {
    std::string s;
    for (KeyCode k : b.Keys(a)) s += (s.empty() ? "" : " or ") + std::string(KeyCodeName(k));
    return s;
  };
  lines.emplace_back(ActionLabel(Action::Climb), keys(Action::Climb) + ", a swipe up, the stick or D-pad up");
  lines.emplace_back(ActionLabel(Action::Dive), keys(Action::Dive) + ", a swipe down, the stick or D-pad down");
  lines.emplace_back(ActionLabel(Action::Left), keys(Action::Left) + ", the stick or D-pad left");
  lines.emplace_back(ActionLabel(Action::Right), keys(Action::Right) + ", the stick or D-pad right");
  lines.emplace_back(ActionLabel(Action::Fire), keys(Action::Fire) + ", the FIRE button, controller A");
  lines.emplace_back(ActionLabel(Action::Pause), keys(Action::Pause) + ", the pause button, controller Start");
  lines.emplace_back("Back", "Escape, controller B");
  lines.emplace_back("Fullscreen", "F11");
  return lines;
}

// roff: a leading dot or quote would start a request, a backslash an escape, '-' a hyphen.
std::string Roff(const std::string& text) {
  std::string out;
  // One pass over the input, so the backslashes added here are not escaped again. "--fly" becomes
  // "\-\-fly".
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // "\&" is roff's zero-width character, which moves the dot or quote away from the start of the
  // line. It is added after the loop because the loop would have escaped its backslash. Only the
  // first character is tested, so the text has to be a single line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

std::string HelpText(const KeyBindings& bindings) {
  std::string s =
      "usage: volarix [OPTIONS]\n"
      "       volarix COMMAND ...\n"
      "A 3D endless flying game.\n\n"
      "options:\n";
  // A first pass finds the widest left column and the second pads to it. The widest is "--profile
  // desktop|phone" with 23 characters, so "--fly" gets 23 - 5 + 2 = 20 spaces. Because width is
  // the maximum, the unsigned subtraction cannot wrap.
  size_t width = 0;
  for (const OptionSpec& o : OptionTable()) width = std::max(width, OptionLeft(o).size());
  for (const OptionSpec& o : OptionTable()) {
    std::string l = OptionLeft(o);
    s += "  " + l + std::string(width - l.size() + 2, ' ') + o.help + "\n";
  }
  s += "\ncontrols (change them in the settings window, or with `volarix settings set controls.ACTION KEYS`):\n";
  auto controls = ControlLines(bindings);
  size_t cw = 0;
  for (auto& [what, how] : controls) cw = std::max(cw, what.size());
  for (auto& [what, how] : controls) s += "  " + what + std::string(cw - what.size() + 2, ' ') + how + "\n";
  s += "\ncommands:\n";
  for (const CommandHelp& c : CommandTable()) s += std::string("  volarix ") + c.usage + "\n";
  return s;
}

std::string ManPage(const std::string& version) {
  std::string m;
  m += ".TH VOLARIX 6 \"\" \"volarix " + Roff(version) + "\" \"Games\"\n";
  m += ".SH NAME\nvolarix \\- a 3D endless flying game\n";
  m += ".SH SYNOPSIS\n.B volarix\n[\\fIOPTIONS\\fR]\n.br\n.B volarix\n\\fICOMMAND\\fR ...\n";
  m += ".SH DESCRIPTION\n"
       "A cartoon plane flies forward on its own through floating mountains and obstacles. Climb and dive "
       "between two height bands, steer sideways, shoot crates, collect coins and power-ups, and unlock "
       "new planes.\n";
  m += ".SH OPTIONS\n";
  for (const OptionSpec& o : OptionTable()) {
    // Only the table's texts go through Roff. The requests and font changes around them are
    // written raw, since escaping their backslashes would print them as text. --verbose comes out
    // as "\-\-verbose[=\fILEVEL\fR]".
    m += ".TP\n.B " + Roff(o.name);
    if (o.argName)
      m += std::string(o.valueOptional ? "[=" : " ") + "\\fI" + Roff(o.argName) + "\\fR" + (o.valueOptional ? "]" : "");
    m += "\n" + Roff(o.help) + "\n";
  }
  m += ".SH CONTROLS\n";
  for (auto& [what, how] : ControlLines(KeyBindings::Defaults()))
    m += ".TP\n.B " + Roff(what) + "\n" + Roff(how) + "\n";
  m += ".PP\nKeys are rebound in the settings window (Keys: choose a key, then press the new one) or with "
       "\\fBvolarix settings set controls.\\fIACTION\\fR \\fIKEYS\\fR "
       "(actions: climb, dive, left, right, fire, pause; one or two key names).\n";
  m += ".SH COMMANDS\n";
  for (const CommandHelp& c : CommandTable()) {
    std::string usage = c.usage;
    // Cuts the usage at its first run of three spaces: "save dump|erase ..." becomes the heading
    // and "show or erase the save store" the text below it. find_first_not_of skips the whole run,
    // however long. A usage without such a gap becomes the heading, with an empty description.
    size_t gap = usage.find("   ");
    std::string head = gap == std::string::npos ? usage : usage.substr(0, gap);
    std::string what = gap == std::string::npos ? "" : usage.substr(usage.find_first_not_of(' ', gap));
    m += ".TP\n.B volarix " + Roff(head) + "\n" + Roff(what) + "\n";
  }
  m += ".SH FILES\n.TP\n.I $XDG_DATA_HOME/volarix/save.db\n"
       "The save store (else \\fI~/.local/share/volarix/save.db\\fR): scores, coins, planes and settings.\n"
       ".TP\n.I /usr/share/volarix\nThe game's scenes, models and sounds.\n";
  m += ".SH ENVIRONMENT\n.TP\n.B VOLARIX_ASSETS\nRead the game's assets from this folder.\n"
       ".TP\n.B SDL_VIDEODRIVER=offscreen\nDraw with no display (screenshots, tests).\n"
       ".TP\n.B SDL_GAMECONTROLLERCONFIG\nExtra game controller mappings, in the format of SDL's "
       "controller database.\n";
  return m;
}

EngineConfig ToEngineConfig(const AppOptions& o) {
  EngineConfig cfg;
  cfg.headless = o.headless;
  // A headless run draws nothing; one that dumps the widgets keeps where the labels stand.
  cfg.drawsFrames = !o.headless || !o.dumpUi.empty();
  cfg.seed = o.seed;
  cfg.profile = o.profile;
  cfg.dataDir = o.dataDir;
  // This is the size from --geometry or the 1280x720 default. The saved window size is not known
  // here; ToWindowOptions brings it in.
  cfg.screenWidth = o.windowWidth;
  cfg.screenHeight = o.windowHeight;
  return cfg;
}

}  // namespace vx
