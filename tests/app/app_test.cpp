// The command line: parsing into AppOptions, and the volarix executable itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppOptions.h"

namespace {

// Tests the command line at two levels. The AppOptions cases call the parser in process, mostly
// through Parse, which puts a program name in front as argv[0], and they compare the filled struct
// or the exact error text. The Binary cases start the built executable, as a rule through Exec,
// and check its exit code, its output and the logs, saves and settings it leaves in a folder made
// for that test. In these cases exit code 2 stands for a bad command line or setting, and 1 for a
// file or game data that cannot be used.
bool Parse(std::vector<const char*> args, vx::AppOptions& o, std::string* err = nullptr) {
  args.insert(args.begin(), "volarix");
  return vx::ParseOptions(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(AppOptions, ValuesReachTheStruct) {
  vx::AppOptions o;
  ASSERT_TRUE(Parse({"--headless", "--frames", "120", "--seed=18446744073709551615", "--log", "out.txt", "--verbose",
                     "--data-dir", "/tmp/x", "--profile", "phone"},
                    o));
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  // 18446744073709551615 is 2^64 - 1, the largest seed, so this fails if the value passes through
  // a signed or a floating-point type on its way. It is also the one value here given with '='
  // instead of as the next argument.
  EXPECT_EQ(o.seed, UINT64_MAX);
  EXPECT_EQ(o.logFile, "out.txt");
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.verboseLevel, vx::LogLevel::Info);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.profile, vx::DeviceProfile::Phone);
  vx::EngineConfig cfg = vx::ToEngineConfig(o);
  EXPECT_TRUE(cfg.headless);
  EXPECT_EQ(cfg.seed, UINT64_MAX);
  EXPECT_EQ(cfg.dataDir, "/tmp/x");
  EXPECT_EQ(cfg.profile, vx::DeviceProfile::Phone);

  vx::AppOptions d;
  ASSERT_TRUE(Parse({}, d));
  EXPECT_FALSE(d.headless);
  // With no --frames the count is -1, which cannot be confused with a count the user typed: the
  // parser refuses "-1" as a value.
  EXPECT_EQ(d.frames, -1);
  EXPECT_EQ(d.profile, vx::DeviceProfile::Desktop);
  EXPECT_FALSE(d.verbose);

  // The level only follows '=': a next argument stays an option of its own.
  vx::AppOptions v;
  ASSERT_TRUE(Parse({"--verbose=debug", "--frames", "10"}, v));
  EXPECT_TRUE(v.verbose);
  EXPECT_EQ(v.verboseLevel, vx::LogLevel::Debug);
  EXPECT_EQ(v.frames, 10);
  ASSERT_TRUE(Parse({"--verbose=error"}, v));
  EXPECT_EQ(v.verboseLevel, vx::LogLevel::Error);
}

TEST(AppOptions, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // The seed 99999999999999999999 is above 2^64 - 1 and must be refused, not wrapped or clamped.
  // The --model rows cover a climb out of the folder, an absolute path, an empty segment and a "."
  // segment. A single dash, as in -h, does not make an option, so it is reported as an unexpected
  // argument.
  std::vector<Case> cases = {
      {{"--flying"}, "volarix: unknown option '--flying' (try --help)"},
      {{"-h"}, "volarix: unexpected argument '-h' (try --help)"},
      {{"--frames"}, "volarix: --frames needs a value (N)"},
      {{"--frames", "ten"}, "volarix: --frames takes a whole number of frames, not 'ten'"},
      {{"--frames", "-1"}, "volarix: --frames takes a whole number of frames, not '-1'"},
      {{"--seed", "99999999999999999999"},
       "volarix: --seed takes a whole number from 0 to 18446744073709551615, not '99999999999999999999'"},
      {{"--profile", "tablet"}, "volarix: --profile is desktop or phone, not 'tablet'"},
      {{"--headless=yes"}, "volarix: --headless takes no value"},
      {{"--log", ""}, "volarix: --log needs a non-empty value"},
      {{"--scene", ""}, "volarix: --scene takes a scene name (letters, digits, '_' and '-'), not ''"},
      {{"--model", "../../etc/passwd"},
       "volarix: --model takes a template path under assets/resources such as models/plane_1, not '../../etc/passwd'"},
      {{"--model", "/etc/passwd"},
       "volarix: --model takes a template path under assets/resources such as models/plane_1, not '/etc/passwd'"},
      {{"--model", "models//plane_1"},
       "volarix: --model takes a template path under assets/resources such as models/plane_1, not 'models//plane_1'"},
      {{"--model", "models/./plane_1"},
       "volarix: --model takes a template path under assets/resources such as models/plane_1, not 'models/./plane_1'"},
      {{"--verbose=loud"}, "volarix: --verbose takes debug, info, warning or error, not 'loud'"},
      {{"--verbose="}, "volarix: --verbose takes debug, info, warning or error, not ''"},
      {{"--verbose", "debug"}, "volarix: unexpected argument 'debug' (try --help)"},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.error);
    vx::AppOptions o;
    std::string err;
    EXPECT_FALSE(Parse(k.args, o, &err));
    // The whole message is compared, so a change to any wording in the parser needs the same
    // change in the table above.
    EXPECT_EQ(err, k.error);
  }
}

// The options read together: what excludes what, what fills in what, and that --help and
// --version stop the checks where the game stops reading (a fake game: two scenes, a feed
// check that refuses everything and counts its calls).
TEST(AppOptions, OptionsAreCheckedTogetherAfterParsing) {
  // The feed check below captures this counter by reference. It is set back to 0 before each case,
  // so the number compared belongs to one parse.
  int feedChecks = 0;
  const vx::OptionChecks checks{[] {
                                  return std::vector<std::string>{"Game", "Viewer"};
                                },
                                "Viewer",
                                [&feedChecks](const std::string&, std::string* why) {
                                  ++feedChecks;
                                  *why = "not allowed";
                                  return false;
                                }};
  struct Case {
    std::vector<const char*> args;
    const char* error;  // "" when the line is good
    const char* scene;  // then: the scene the run opens
    long long frames;   // and the frames it runs
    int feedChecks;     // how often the feed's address was checked
  };
  // A good line gives the scene and the frames; on a bad one those two columns are placeholders.
  // --model alone picks the Viewer scene, and --screenshot alone fills in 120 frames, while an
  // explicit --frames 5 stays 5. --help skips both the scene and the feed check, so "Nowhere"
  // passes with 0 feed checks. --version skips the scene check but still has the feed address
  // checked, hence the 1 in the last row.
  const Case cases[] = {
      {{"--model", "models/plane_1"}, "", "Viewer", -1, 0},
      {{"--model", "models/plane_1", "--scene", "Game"},
       "volarix: --model is shown in the Viewer scene, not in 'Game'",
       "",
       0,
       0},
      {{"--scene", "Nowhere"}, "volarix: there is no scene 'Nowhere' (the scenes: Game, Viewer)", "", 0, 0},
      {{"--fly", "--scene", "Game"}, "volarix: --fly and --pilot start in the game scene; leave out --scene", "", 0, 0},
      {{"--screenshot", "a.png"}, "", "", 120, 0},
      {{"--screenshot", "a.png", "--frames", "5"}, "", "", 5, 0},
      {{"--screenshot", "a.png", "--headless"},
       "volarix: --screenshot needs a picture: drop --headless (SDL_VIDEODRIVER=offscreen needs no display)",
       "",
       0,
       0},
      {{"--promo-feed", "http://x"}, "volarix: --promo-feed: not allowed", "", 0, 1},
      {{"--help", "--promo-feed", "http://x", "--scene", "Nowhere"}, "", "Nowhere", -1, 0},
      {{"--version", "--scene", "Nowhere"}, "", "Nowhere", -1, 0},
      {{"--version", "--promo-feed", "http://x"}, "volarix: --promo-feed: not allowed", "", 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.size() > 1 ? std::string(k.args[0]) + " " + k.args[1] : std::string(k.args[0]));
    std::vector<const char*> args = k.args;
    // This case calls ParseOptions directly, since Parse has no parameter for the checks, so it
    // has to add the program name itself.
    args.insert(args.begin(), "volarix");
    vx::AppOptions o;
    std::string err;
    feedChecks = 0;
    // An empty error string starts with the terminating 0, so `*k.error == 0` is true for the good
    // lines and is the return value expected of the parser.
    EXPECT_EQ(vx::ParseOptions(static_cast<int>(args.size()), args.data(), o, &err, &checks), *k.error == 0);
    EXPECT_EQ(err, k.error);
    EXPECT_EQ(feedChecks, k.feedChecks);
    if (*k.error) continue;
    EXPECT_EQ(o.scene, k.scene);
    EXPECT_EQ(o.frames, k.frames);
  }
}

TEST(AppOptions, HelpListsEveryOption) {
  std::string help = vx::HelpText();
  // Walking the parser's own table means a new option is covered here without an edit: both its
  // name and its help sentence must appear in the text.
  for (const vx::OptionSpec& s : vx::OptionTable()) {
    EXPECT_NE(help.find(s.name), std::string::npos) << s.name;
    EXPECT_NE(help.find(s.help), std::string::npos) << s.name;
  }
}

// --- the executable

struct Outcome {
  int code;
  std::string out;  // stdout and stderr together
};

// Runs the executable through the shell and waits for it. `env` holds NAME=value words, which the
// shell applies to this one command. `args` is split by the shell too, so anything with spaces or
// special characters needs quoting by the caller. The code stays -1 if the pipe cannot be opened,
// and is also -1 when the shell itself did not exit normally.
Outcome Exec(const std::string& args, const std::string& env = "") {
  std::string cmd = (env.empty() ? "" : env + " ") + std::string(VOLARIX_BIN) + " " + args + " 2>&1";
  Outcome r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // The output has been read to its end by now, so the program cannot be stuck writing into a full
  // pipe while pclose waits for it.
  int st = pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Gives each test its own folder, named after the process id and the test, so that tests running
// side by side do not share a save. TearDown deletes it with everything the runs left there.
struct Binary : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("vx_app_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(Binary, VersionHelpAndUsageErrors) {
  Outcome v = Exec("--version");
  EXPECT_EQ(v.code, 0);
  int major = -1, minor = -1, patch = -1, used = 0;
  // %n stores how many characters were read and does not count as a conversion, so three numbers
  // give 3. Comparing `used` with the output's size then shows that nothing follows the version
  // line; if the match stops earlier, `used` stays 0 and the comparison fails.
  EXPECT_EQ(std::sscanf(v.out.c_str(), "volarix %d.%d.%d\n%n", &major, &minor, &patch, &used), 3) << v.out;
  EXPECT_EQ(static_cast<size_t>(used), v.out.size()) << v.out;
  Outcome h = Exec("--help");
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.out.find("--headless"), std::string::npos);
  Outcome bad = Exec("--bogus");
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.out, "volarix: unknown option '--bogus' (try --help)\n");
  Outcome cmd = Exec("nonsense");
  EXPECT_EQ(cmd.code, 2);
}

TEST_F(Binary, SceneAndModelOpenTheDeveloperSceneOrSayWhatIsWrong) {
  Outcome h = Exec("--help");
  // The names are searched for as one block, so their order and indentation in the help count as
  // well.
  EXPECT_NE(h.out.find("scenes (--scene NAME):\n  Splash\n  Orlek_Start_Fly\n  ModelViewer\n  PromoTest\n"),
            std::string::npos)
      << h.out;
  struct Case {
    std::string args, message;
  };
  for (const Case& k : std::vector<Case>{
           {"--scene Nowhere",
            "volarix: there is no scene 'Nowhere' (the scenes: Splash, Orlek_Start_Fly, ModelViewer, PromoTest)\n"},
           {"--scene Splash --model models/plane_1",
            "volarix: --model is shown in the ModelViewer scene, not in 'Splash'\n"},
           {"--fly --scene ModelViewer", "volarix: --fly and --pilot start in the game scene; leave out --scene\n"},
       }) {
    // The headless flag, frame limit and data folder are valid, so the message can only come from
    // the options in the case. Comparing the whole output also shows that no run summary was
    // printed.
    Outcome r = Exec(k.args + " --headless --frames 2 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 2) << k.args;
    EXPECT_EQ(r.out, k.message);
  }
  // A template given by path replaces the character; an unknown one leaves it, with a line why.
  for (const Case& k : std::vector<Case>{
           {"--model models/plane_2", "ModelViewer: showing 'models/plane_2', "},
           {"--scene ModelViewer --model 4_Obstacles/p_obstacle_03_twin_pillars",
            "ModelViewer: showing '4_Obstacles/p_obstacle_03_twin_pillars', "},
           {"--model models/no_such_model", "ModelViewer: no template 'models/no_such_model'; showing the character"},
       }) {
    std::string log = (dir / "viewer.log").string();
    Outcome r = Exec(k.args + " --headless --frames 30 --data-dir " + dir.string() + " --log " + log);
    // Unlike an unknown scene, which is a usage error with code 2, an unknown template still lets
    // the scene run to its end. The only sign of it is the line in the log.
    EXPECT_EQ(r.code, 0) << k.args << "\n" << r.out;
    std::ifstream f(log);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find(k.message), std::string::npos) << k.args << "\n" << text.str();
  }
}

TEST_F(Binary, HeadlessRunPrintsOneSummaryLineAndStaysQuiet) {
  std::string log = (dir / "log.txt").string();
  Outcome r = Exec("--headless --frames 120 --seed 7 --data-dir " + dir.string() + " --log " + log);
  EXPECT_EQ(r.code, 0) << r.out;
  unsigned long long frames = 0;
  double game = 0, wall = -1;
  int used = 0;
  ASSERT_EQ(std::sscanf(r.out.c_str(), "volarix: %llu frames, %lf game seconds, %lf wall seconds\n%n", &frames, &game,
                        &wall, &used),
            3)
      << r.out;
  EXPECT_EQ(static_cast<size_t>(used), r.out.size()) << "nothing but the summary reaches the terminal: " << r.out;
  EXPECT_EQ(frames, 120u);
  // "frames, " is 8 characters long, so the game time must start right after it. 120 frames make
  // 2.000 seconds, which is a fixed step of 1/60 second, whatever the wall clock says. If neither
  // text were found, npos + 8 would wrap to 7 and still differ from npos.
  EXPECT_EQ(r.out.find("2.000 game seconds"), r.out.find("frames, ") + 8);
  EXPECT_GE(wall, 0.0);
  EXPECT_TRUE(std::filesystem::exists(log));

  // The folder for the log is missing and is not created for the user. The command line itself is
  // well formed, so the code is 1 and not 2.
  Outcome missingDir =
      Exec("--headless --frames 1 --data-dir " + dir.string() + " --log " + (dir / "no/such/dir/log").string());
  EXPECT_EQ(missingDir.code, 1);
  EXPECT_NE(missingDir.out.find("volarix: cannot write the log to"), std::string::npos);
}

// The device libraries (SDL and the X11, Wayland and sound-server libraries behind it, OpenAL,
// libcurl, the GL driver) are loaded when a run first needs them: --version and headless runs
// load none of them, and a windowed run loads SDL, the GL driver and OpenAL.
TEST_F(Binary, DeviceLibrariesLoadOnlyWhenARunNeedsThem) {
  // The loader's report names a library either by its bare name after "file=" or by a full path,
  // so both forms are looked for. Only the start of the file name is given, which lets any version
  // suffix match.
  auto loaded = [](const Outcome& r, const std::string& lib) {
    return r.out.find("file=" + lib) != std::string::npos || r.out.find("/" + lib) != std::string::npos;
  };
  const std::vector<std::string> devices = {"libSDL2", "libopenal", "libcurl", "libGL.so", "libEGL", "swrast_dri"};
  const std::string data = " --data-dir " + dir.string();
  for (const std::string& args : {std::string("--version"), "--headless --pilot --frames 600 --seed 1" + data}) {
    // LD_DEBUG=files makes the dynamic loader report each file it loads. The report goes to
    // stderr, which Exec merges into the output.
    Outcome r = Exec(args, "LD_DEBUG=files");
    EXPECT_EQ(r.code, 0) << args;
    // This is the control for the checks that follow: without any loader report, "not found" would
    // be true of every library and the test would prove nothing.
    ASSERT_NE(r.out.find("file=libc.so.6"), std::string::npos) << "the loader reports what it loads";
    for (const std::string& lib : devices) EXPECT_FALSE(loaded(r, lib)) << args << " loads " << lib;
  }
  Outcome window = Exec("--frames 3" + data, "LD_DEBUG=files SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null");
  // The loader's report is long, so a failure prints just the last 2000 characters. The size test
  // is needed because the subtraction is unsigned and would wrap on a shorter output.
  EXPECT_EQ(window.code, 0) << window.out.substr(window.out.size() > 2000 ? window.out.size() - 2000 : 0);
  for (const char* lib : {"libSDL2", "libopenal", "libEGL"}) EXPECT_TRUE(loaded(window, lib)) << lib;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// getline drops the newline and yields no extra empty line at the end: "a\nb\n" gives two entries.
// Text captured from the terminal and text read from a file can therefore be compared entry by
// entry.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);) lines.push_back(l);
  return lines;
}

// Recognizes by their beginnings the lines that --verbose must leave out. The list has to match
// what the game logs below the info level: a missing prefix leaves a line in the expected list
// that --verbose does not show, and a prefix that is too broad removes one that it does.
bool WrittenEveryFrame(const std::string& line) {
  for (const char* prefix : {"m_PlayerSpeed 1: ", "RegularSpeed: ", "trailPos :(", "xPos cant pass the ",
                             "CheckForMagnet", "else", "!PlayerData.GetInstance().isPlayerDead"})
    if (line.starts_with(prefix)) return true;
  return false;
}

TEST_F(Binary, VerboseShowsInfoAndUpDebugShowsEverythingTheLogFileKeepsAll) {
  // The pilot flies (coins under the magnet log every frame too): the log file has every
  // line; --verbose drops just the per-frame ones; --verbose=debug shows the log file exactly.
  const std::string common = "--headless --pilot --frames 3000 --seed 1 ";
  // The three runs share a seed and a frame count but have separate data folders. A save left by
  // one run would otherwise carry over into the next and could change its log.
  Outcome file = Exec(common + "--data-dir " + (dir / "f").string() + " --log " + (dir / "run.log").string());
  ASSERT_EQ(file.code, 0) << file.out;
  const std::vector<std::string> all = SplitLines(ReadAll(dir / "run.log"));
  std::vector<std::string> infoAndUp;
  for (const std::string& l : all)
    if (!WrittenEveryFrame(l)) infoAndUp.push_back(l);
  // With 3000 frames and at least one such line in each, the full log must be longer by more than
  // 3000 lines. This also keeps the later comparison from passing on two equal lists with nothing
  // filtered out.
  ASSERT_GT(all.size(), infoAndUp.size() + 3000) << "the run writes speed lines every frame";
  ASSERT_GT(infoAndUp.size(), 10u);

  Outcome verbose = Exec(common + "--data-dir " + (dir / "v").string() + " --verbose");
  Outcome debug = Exec(common + "--data-dir " + (dir / "d").string() + " --verbose=debug");
  ASSERT_EQ(verbose.code, 0) << verbose.out;
  ASSERT_EQ(debug.code, 0) << debug.out;
  std::vector<std::string> v = SplitLines(verbose.out), d = SplitLines(debug.out);
  ASSERT_FALSE(v.empty());
  ASSERT_FALSE(d.empty());
  // The pilot's report and the run summary reach stdout at the end.
  auto drop = [](std::vector<std::string>& lines) {
    // Lines are removed from the end until one is neither a summary nor a pilot report. A line
    // with the same beginning in the middle of the log stays and is compared.
    while (!lines.empty() && (lines.back().starts_with("volarix: ") || lines.back().starts_with("run ")))
      lines.pop_back();
  };
  EXPECT_TRUE(v.back().starts_with("volarix: 3000 frames")) << v.back();
  drop(v);
  drop(d);
  // Comparing whole vectors checks the order and the number of repeats too, not just that each
  // line occurs somewhere.
  EXPECT_EQ(v, infoAndUp);
  EXPECT_EQ(d, all);
}

TEST_F(Binary, RecordedInputReplaysTheSameRun) {
  // The pilot flies and its keys are recorded; the replay, with no pilot, flies the same run.
  const std::string rec = (dir / "run.vxin").string();
  const std::string common = " --headless --frames 3000 --seed 3 ";
  Outcome a = Exec("--pilot --record-input " + rec + common + "--data-dir " + (dir / "a").string() + " --log " +
                   (dir / "a.log").string());
  ASSERT_EQ(a.code, 0) << a.out;
  const std::string script = ReadAll(rec);
  EXPECT_NE(script.find("key_down"), std::string::npos) << script;
  // The seed and the frame count are the same as in the recorded run, and --fly takes the place of
  // --pilot so that the keys come from the script alone. The data folder is a new one, because the
  // first run has already written to its own.
  Outcome b = Exec("--fly --replay-input " + rec + common + "--data-dir " + (dir / "b").string() + " --log " +
                   (dir / "b.log").string());
  ASSERT_EQ(b.code, 0) << b.out;
  const std::string logA = ReadAll(dir / "a.log"), logB = ReadAll(dir / "b.log");
  // Two empty logs would be equal, so this makes sure there is something to compare.
  EXPECT_GT(logA.size(), 1000u);
  // EXPECT_TRUE on the comparison reports just the message below; EXPECT_EQ would print both logs
  // in full when they differ.
  EXPECT_TRUE(logA == logB) << "the replayed run's log differs from the recorded one";

  struct Case {
    std::string args, message;
  };
  // The temporary stream is destroyed at the end of this statement, which writes and closes the
  // file before the game opens it.
  std::ofstream(dir / "bad.vxin") << "soon key_down UpArrow\n";
  for (const Case& k : std::vector<Case>{
           {"--replay-input " + (dir / "missing.vxin").string(), "volarix: cannot replay"},
           {"--replay-input " + (dir / "bad.vxin").string(), "line 1"},
           {"--record-input " + (dir / "no/such/dir/run.vxin").string(), "volarix: cannot record the input to"},
       }) {
    Outcome r = Exec(k.args + " --headless --frames 2 --data-dir " + (dir / "c").string());
    EXPECT_EQ(r.code, 1) << k.args;
    EXPECT_NE(r.out.find(k.message), std::string::npos) << r.out;
  }
}

TEST_F(Binary, SettingsFromTheCommandLineAndHelpShowsTheBindings) {
  const std::string d = " --data-dir " + dir.string();
  Outcome set = Exec("settings set controls.fire F" + d);
  EXPECT_EQ(set.code, 0) << set.out;
  EXPECT_EQ(set.out, "controls.fire = F\n");
  // Each Exec is a new process, so reading the value back shows that the first one stored it in
  // the data folder.
  EXPECT_EQ(Exec("settings get controls.fire" + d).out, "F\n");
  // Two words after the key are one binding.
  EXPECT_EQ(Exec("settings set controls.climb UpArrow I" + d).out, "controls.climb = UpArrow I\n");
  Outcome help = Exec("--help" + d);
  EXPECT_NE(help.out.find("Fire         F, the FIRE button"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Climb        UpArrow or I,"), std::string::npos) << help.out;
  struct Bad {
    const char* args;
    const char* says;
  };
  // The first row depends on the setup above: F is refused for dive because fire was just bound to
  // it. The value 300 lies outside 75 to 200 and is refused with the range named, and an unknown
  // key fails for get as well as for set.
  const Bad bad[] = {
      {"settings set controls.dive F", "volarix settings: controls.dive: F already does fire"},
      {"settings set accessibility.ui_scale 300", "takes a whole number from 75 to 200, not '300'"},
      {"settings set display.nothing on", "no setting 'display.nothing'"},
      {"settings get display.nothing", "no setting 'display.nothing'"},
  };
  for (const Bad& b : bad) {
    Outcome o = Exec(b.args + d);
    EXPECT_EQ(o.code, 2) << b.args;
    EXPECT_NE(o.out.find(b.says), std::string::npos) << o.out;
  }
  Outcome list = Exec("settings list" + d);
  EXPECT_EQ(list.code, 0);
  EXPECT_NE(list.out.find("controls.fire"), std::string::npos);
  EXPECT_NE(list.out.find("accessibility.reduced_motion"), std::string::npos);
  // Each key row says what its keys do, in words.
  EXPECT_NE(list.out.find("the key or two keys that steer left"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("keys that left"), std::string::npos) << list.out;
  EXPECT_EQ(Exec("settings reset --all" + d).code, 0);
  // F was stored before the reset, so reading Space here shows that the stored binding is gone and
  // the default applies again.
  EXPECT_EQ(Exec("settings get controls.fire" + d).out, "Space\n");
  // The game's own keys are untouched by all this: only settings.* are in the store.
  Outcome dump = Exec("save dump" + d);
  std::istringstream lines(dump.out);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("settings.", 0), 0u) << line;
}

// Ending the session (SIGTERM, SIGHUP) or Ctrl+C while the window is up: the same clean exit
// as quitting from the game, with everything committed (the launch count, the window's size).
TEST_F(Binary, EndingTheSessionIsACleanExit) {
  // Each signal gets a data folder and a log of its own. The launch count checked at the end can
  // then be exactly 1, and a line from an earlier run cannot be taken for this run's start.
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    const std::string data = (dir / std::to_string(sig)).string();
    const std::string log = (dir / (std::to_string(sig) + ".log")).string();
    // The game is started with fork and exec instead of Exec, because the test needs its process
    // id and must go on while it runs. With no shell in between, the signal reaches the game
    // itself.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("ALSOFT_DRIVERS", "null", 1);
      // A windowed run: the GL driver's own leaks are not ours (as in the drawing tests).
      setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=0", 1);
      execl(VOLARIX_BIN, VOLARIX_BIN, "--data-dir", data.c_str(), "--log", log.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child at once; a plain return would let this
      // copy of the test program carry on with the remaining tests.
      _exit(127);
    }
    // Until the window is up and the frames run: the main screen, after the splash, asks for
    // the promotion feed (a line of the log, which is written line by line).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The log is opened again on each call and read from the start, so lines added since the last
    // look are seen. Until the game has created the file, the stream yields no lines and the
    // answer is false.
    auto started = [&] {
      std::ifstream f(log);
      for (std::string line; std::getline(f, line);)
        if (line.rfind("CheckForGamePromotions -- > ", 0) == 0) return true;
      return false;
    };
    while (!started() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(started()) << "the main screen never came up";
    ASSERT_EQ(kill(pid, sig), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A process that does not handle one of these three signals is killed by it, and WIFEXITED is
    // then false. Passing here means the game caught the signal and left by a normal exit.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal, not by a clean exit";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Outcome dump = Exec("save dump --data-dir " + data);
    // The dump separates name, type and value with tabs. The trailing newline matters: without it
    // a count of 10 would match as well.
    EXPECT_NE(dump.out.find("Key_Game_Launches\tint\t1\n"), std::string::npos) << dump.out;
    // Here the search stops after the type, so any stored position is accepted.
    EXPECT_NE(dump.out.find("settings.display.window_position\tstring\t"), std::string::npos) << dump.out;
  }
}

}  // namespace

// What the player sees when the game's data or save is unusable: a clear line on the terminal,
// and a scene that cannot load ends the game with status 1 instead of empty frames.
TEST_F(Binary, BrokenDataAndSavesAreToldOnTheTerminal) {
  namespace fs = std::filesystem;
  // The scene is damaged in a copy, so the real assets stay whole for the other tests.
  // VOLARIX_ASSETS points the game at the copy.
  const fs::path assets = dir / "assets";
  fs::copy(VX_ASSET_DIR, assets, fs::copy_options::recursive);
  auto run = [&](const std::string& env, const std::string& args) {
    return Exec("--headless --frames 600 --data-dir " + (dir / "save").string() + " " + args, env);
  };
  std::ofstream(assets / "scenes" / "Orlek_Start_Fly.json") << "{\"roots\": [";
  Outcome scene = run("VOLARIX_ASSETS=" + assets.string(), "");
  EXPECT_EQ(scene.code, 1) << scene.out;
  EXPECT_NE(scene.out.find("volarix: scene 'Orlek_Start_Fly' cannot be loaded: " +
                           (assets / "scenes" / "Orlek_Start_Fly.json").string() + ": line 1, column 12: syntax error"),
            std::string::npos)
      << scene.out;

  Outcome missing = run("VOLARIX_ASSETS=" + (dir / "nowhere").string(), "");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("set VOLARIX_ASSETS to the folder"), std::string::npos) << missing.out;

  fs::create_directories(dir / "save");
  // The two literals join into one long line with no newline. Opening the stream empties any
  // save.db the runs above left in this folder, so the game finds nothing but this text.
  std::ofstream(dir / "save" / "save.db") << "not a database, long enough to be looked at as one............"
                                             "................................................................";
  Outcome save = run("", "");
  // An unreadable save does not stop the game, unlike an unreadable scene: the run ends with 0,
  // and the terminal says that the old file was kept and under which name.
  EXPECT_EQ(save.code, 0) << save.out;
  EXPECT_NE(save.out.find("was not readable; it was kept as"), std::string::npos) << save.out;

  Outcome help = Exec("--help");
  EXPECT_NE(help.out.find("VOLARIX_ASSETS"), std::string::npos);
}
