// The module boundaries: every #include in engine/, game/ and app/ against cmake/modules.txt
// (the table CMake builds the libraries from), platform headers kept inside the engine, and
// the module graph in docs/engine.md drawn from the same table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the repository's own source tree as text, without running engine code. ReadTable parses
// the module table, SourceFiles and IncludesOf collect the include lines, and Resolve followed by
// ModuleOf turns an include into the module it points at. The tests hold these results against the
// table, the folders on disk and the docs, and follow includes outward from game files. All paths
// start at kRoot, so the working directory doesn't matter. The include tests gather their faults
// in a list first, so one run reports them all.
const fs::path kRoot = VX_SOURCE_DIR;

using Table = std::map<std::string, std::vector<std::string>>;

// The map sorts its keys and merges repeated lines, so order is kept beside it: it fixes the
// sequence of the drawn graph and lets a module with two lines be noticed.
struct ModuleTable {
  std::vector<std::string> order;  // as written
  Table deps;
};

// A line "a: b c" adds a to order and gives it the dependencies b and c. Blank lines, lines
// starting with # and lines without a colon are skipped; an unreadable file gives an empty table.
ModuleTable ReadTable() {
  ModuleTable t;
  std::ifstream in(kRoot / "cmake/modules.txt");
  std::string line;
  while (std::getline(in, line)) {
    auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream name(line.substr(0, colon)), rest(line.substr(colon + 1));
    std::string mod, dep;
    name >> mod;
    t.order.push_back(mod);
    // Indexing creates the entry even when nothing follows the colon. The tests rely on this,
    // because deps.count is how they ask whether a module has a line.
    auto& d = t.deps[mod];
    while (rest >> dep) d.push_back(dep);
  }
  return t;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The module a repository path ("engine/render/mesh.h", "game/GameBoot.cpp") belongs to.
std::string ModuleOf(const std::string& rel) {
  auto slash = rel.find('/');
  if (slash == std::string::npos) return "";
  std::string top = rel.substr(0, slash);
  if (top == "app") return "app";
  auto second = rel.find('/', slash + 1);
  // Files lying directly in game/ form a module of their own, though no folder carries its name.
  if (top == "game" && second == std::string::npos) return "game/boot";
  // For "engine/render/mesh.h" the second slash is at index 13, so the result is "engine/render".
  // Deeper folders still count towards that module, while a file directly in engine/ has none and
  // gives "".
  if ((top == "engine" || top == "game") && second != std::string::npos) return rel.substr(0, second);
  return "";
}

struct Include {
  std::string file;  // repository path of the including file
  int line;
  // The text between the delimiters, not yet looked up; Resolve does that.
  std::string target;
  bool angled;
};

std::vector<fs::path> SourceFiles() {
  std::vector<fs::path> out;
  for (const char* top : {"engine", "game", "app"})
    for (auto& e : fs::recursive_directory_iterator(kRoot / top)) {
      auto ext = e.path().extension();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl"))
        out.push_back(e.path());
    }
  // Directory iteration has no specified order; sorting keeps the fault messages in the same order
  // on every run.
  std::sort(out.begin(), out.end());
  return out;
}

// The #include lines of a file (read by hand: std::regex trips g++ 12's uninitialised-use warning).
std::vector<Include> IncludesOf(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string line;
  int n = 0;
  std::string rel = fs::relative(file, kRoot).string();
  while (std::getline(in, line)) {
    ++n;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') continue;
    // Spaces are allowed on both sides of the #, so "  #  include" is recognised too. Preprocessor
    // conditions are not evaluated: an include in a disabled branch counts like any other.
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
    i = line.find_first_not_of(" \t", i + 7);
    // Also drops directives that merely begin with "include", such as include_next, because the
    // next character is then no delimiter.
    if (i == std::string::npos || (line[i] != '<' && line[i] != '"')) continue;
    char close = line[i] == '<' ? '>' : '"';
    size_t end = line.find(close, i + 1);
    if (end == std::string::npos) continue;
    out.push_back({rel, n, line.substr(i + 1, end - i - 1), close == '>'});
  }
  return out;
}

// What an include names inside the repository: "engine/core/engine.h" as written, or a file
// next to the includer ("ui_label.h").
std::string Resolve(const Include& inc) {
  if (inc.angled) return "";
  // The repository root is tried before the includer's folder, so a target existing in both places
  // resolves to the root one.
  if (fs::exists(kRoot / inc.target)) return inc.target;
  fs::path local = (kRoot / inc.file).parent_path() / inc.target;
  // Turned back into a path from the root, the form ModuleOf and the keys of the include map need.
  if (fs::exists(local)) return fs::relative(fs::weakly_canonical(local), kRoot).string();
  return "";
}

TEST(Layering, EveryIncludeStaysInsideTheTable) {
  ModuleTable table = ReadTable();
  ASSERT_FALSE(table.order.empty()) << "cmake/modules.txt is missing or empty";
  std::vector<std::string> faults;
  for (auto& file : SourceFiles()) {
    for (auto& inc : IncludesOf(file)) {
      std::string from = ModuleOf(inc.file);
      if (!table.deps.count(from)) {
        faults.push_back(inc.file + ": its module '" + from + "' has no line in cmake/modules.txt");
        // Every include of this file has the same source module, so one message per file is
        // enough. Stopping here also keeps the lookup in deps below from adding an empty entry for
        // an unknown module.
        break;
      }
      if (!inc.angled && inc.target.find("..") != std::string::npos) {
        faults.push_back(inc.file + ":" + std::to_string(inc.line) + ": #include \"" + inc.target +
                         "\" climbs out of its folder; include it by its path from the repository root");
        continue;
      }
      std::string to = ModuleOf(Resolve(inc));
      // An empty module means a system header, a target not found in the repository, or a file
      // outside the modules; none of these is judged here.
      if (to.empty() || to == from) continue;
      // Only direct dependencies count. If a uses b and b uses c, a file in a still may not
      // include from c unless a's own line names it.
      const auto& allowed = table.deps[from];
      if (std::find(allowed.begin(), allowed.end(), to) == allowed.end())
        faults.push_back(inc.file + ":" + std::to_string(inc.line) + ": " + from + " includes " + inc.target +
                         ", but cmake/modules.txt does not let " + from + " use " + to);
    }
  }
  for (auto& f : faults) ADD_FAILURE() << f;
}

TEST(Layering, TheTableNamesExactlyTheModuleFolders) {
  ModuleTable table = ReadTable();
  std::set<std::string> folders;
  for (const char* top : {"engine", "game"})
    for (auto& e : fs::directory_iterator(kRoot / top))
      if (e.is_directory()) folders.insert(std::string(top) + "/" + e.path().filename().string());
  // The loop above lists only subfolders of engine and game, so these two modules are added by
  // hand.
  folders.insert("game/boot");
  folders.insert("app");
  for (auto& m : table.order) {
    EXPECT_TRUE(folders.count(m)) << "cmake/modules.txt names " << m << ", which has no folder";
    for (auto& d : table.deps[m]) EXPECT_TRUE(table.deps.count(d)) << m << " uses " << d << ", which has no line";
    EXPECT_EQ(std::count(table.order.begin(), table.order.end(), m), 1) << m << " has two lines";
  }
  for (auto& f : folders) EXPECT_TRUE(table.deps.count(f)) << f << " has no line in cmake/modules.txt";
  // The engine never uses the game or the app.
  for (auto& m : table.order) {
    // rfind with position 0 can match only at the start, which makes it a "starts with" test.
    if (m.rfind("engine/", 0) != 0) continue;
    for (auto& d : table.deps[m]) EXPECT_EQ(d.rfind("engine/", 0), 0u) << m << " may not use " << d;
  }
}

// Headers of the platform libraries the engine wraps: none of them may reach a file of the game.
bool IsPlatformHeader(const std::string& h) {
  static const char* kPrefixes[] = {"SDL",
                                    "epoxy/",
                                    "GL/",
                                    "GLES",
                                    "EGL/",
                                    "AL/",
                                    "bullet/",
                                    "btBullet",
                                    "BulletCollision/",
                                    "BulletDynamics/",
                                    "LinearMath/",
                                    "sqlite3",
                                    "curl/"};
  // The match is a case-sensitive prefix: "SDL" covers both "SDL.h" and "SDL2/SDL.h", while
  // entries ending in a slash cover a whole folder.
  for (const char* p : kPrefixes)
    if (h.rfind(p, 0) == 0) return true;
  return false;
}

bool IsPlatformType(const std::string& t) {
  static const std::set<std::string> kNames = {"GLuint",     "GLint",  "GLenum", "GLfloat", "GLsizei",
                                               "GLboolean",  "ALuint", "ALint",  "ALenum",  "ALCdevice",
                                               "ALCcontext", "CURL",   "CURLM",  "sqlite3"};
  if (kNames.count(t)) return true;
  if (t.rfind("SDL_", 0) == 0 && t.size() > 4) return true;
  if (t.rfind("sqlite3_", 0) == 0) return true;
  // The capital after "bt" separates "btVector3" from ordinary words such as "btn". The cast is
  // needed because isupper is undefined for negative char values.
  return t.size() > 2 && t[0] == 'b' && t[1] == 't' && std::isupper(static_cast<unsigned char>(t[2]));
}

// The first platform type an engine header names outside comments ("SDL_Event"), or "".
std::string PlatformTypeIn(const std::string& rel) {
  if (rel.rfind("engine/", 0) != 0) return "";
  std::ifstream in(kRoot / rel);
  std::string line;
  while (std::getline(in, line)) {
    if (auto c = line.find("//"); c != std::string::npos) line.erase(c);
    std::string word;
    // Runs one step past the end, where a space stands in for the character. Without it, a type
    // name that ends the line would never be tested.
    for (size_t i = 0; i <= line.size(); ++i) {
      char ch = i < line.size() ? line[i] : ' ';
      if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
        word += ch;
        continue;
      }
      if (IsPlatformType(word)) return word;
      word.clear();
    }
  }
  return "";
}

TEST(Layering, NoPlatformTypeReachesTheGame) {
  // Each file's includes are read once here, since the walks below visit the same headers again
  // and again.
  std::map<std::string, std::vector<Include>> includes;
  for (auto& file : SourceFiles()) {
    auto rel = fs::relative(file, kRoot).string();
    includes[rel] = IncludesOf(file);
  }
  std::vector<std::string> faults;
  std::set<std::string> reported;  // each header once, with the first chain that reaches it
  for (auto& [file, incs] : includes) {
    if (file.rfind("game/", 0) != 0) continue;
    // Walk every header this game file reaches; report the chain to the first platform header.
    std::set<std::string> seen;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& f,
                                                                           const std::string& chain) {
      // A header outside the scanned folders gets an empty entry here, which ends the walk there.
      // Inserting into a std::map leaves the iterators of the outer loop valid.
      for (auto& inc : includes[f]) {
        if (inc.angled) {
          if (IsPlatformHeader(inc.target))
            faults.push_back(chain + " -> <" + inc.target + ">: keep the platform type behind an engine header");
          continue;
        }
        std::string r = Resolve(inc);
        // Inserting before the recursion stops include cycles and repeat visits. The set starts
        // fresh for each game file, so the chain shown is the first one found from that file.
        if (r.empty() || !seen.insert(r).second) continue;
        // A header enters reported only once a type was found in it. The walk goes on either way,
        // so headers further along are still checked.
        if (std::string type = PlatformTypeIn(r); !type.empty() && reported.insert(r).second)
          faults.push_back(chain + " -> " + r + " names " + type + ": keep the platform type inside the engine");
        walk(r, chain + " -> " + r);
      }
    };
    walk(file, file);
  }
  for (auto& f : faults) ADD_FAILURE() << f;
}

// The graph docs/engine.md shows, between its two markers: the table with every edge implied
// through another module left out (so the picture stays readable), then every direct edge.
std::string GraphText(const ModuleTable& t) {
  // A working copy that loses its implied edges below; the table t itself stays whole.
  std::map<std::string, std::set<std::string>> g;
  for (auto& m : t.order) g[m].insert(t.deps.at(m).begin(), t.deps.at(m).end());
  // Searches for a path from a to b with the single edge skipFrom to skipTo ignored. The seen set
  // makes it finish even if the table contains a cycle.
  auto reaches = [&](const std::string& a, const std::string& b, const std::string& skipFrom,
                     const std::string& skipTo) {
    std::set<std::string> seen{a};
    std::vector<std::string> todo{a};
    while (!todo.empty()) {
      std::string x = todo.back();
      todo.pop_back();
      for (auto& y : g[x]) {
        if (x == skipFrom && y == skipTo) continue;
        if (y == b) return true;
        if (seen.insert(y).second) todo.push_back(y);
      }
    }
    return false;
  };
  auto id = [](std::string s) {
    std::replace(s.begin(), s.end(), '/', '_');
    return s;
  };
  std::ostringstream out;
  out << "```mermaid\nflowchart BT\n";
  for (auto& m : t.order)
    for (auto& d : t.deps.at(m)) {
      // A dependency repeated on its line may already have been dropped at its first mention.
      if (!g[m].count(d)) continue;
      // If m uses a and d, and a uses d, then d is still reached through a and the direct edge is
      // left out. It is erased at once, so later checks cannot lean on an edge the picture no
      // longer has.
      if (reaches(m, d, m, d)) {
        g[m].erase(d);
        continue;
      }
      out << "  " << id(m) << "[" << m << "] --> " << id(d) << "[" << d << "]\n";
    }
  out << "```\n\n| module | may use (direct) |\n|---|---|\n";
  for (auto& m : t.order) {
    out << "| " << m << " |";
    // Reads the table rather than g, so edges dropped from the picture are still listed.
    for (size_t i = 0; i < t.deps.at(m).size(); ++i) out << (i ? ", " : " ") << t.deps.at(m)[i];
    out << " |\n";
  }
  return out.str();
}

TEST(Layering, DocsDrawTheTable) {
  const std::string begin = "<!-- module graph: generated from cmake/modules.txt -->\n";
  const std::string end = "<!-- end of module graph -->";
  fs::path doc = kRoot / "docs/engine.md";
  std::string text = ReadFile(doc);
  std::string want = GraphText(ReadTable());
  auto b = text.find(begin), e = text.find(end);
  bool ok = b != std::string::npos && e != std::string::npos && e > b;
  std::string have = ok ? text.substr(b + begin.size(), e - b - begin.size()) : "";
  // Being set is enough, whatever the value. The file is written only if the graph differs.
  if (have != want && std::getenv("VX_UPDATE_DOCS")) {
    // Without a usable marker pair, an empty one is appended and both offsets are looked up again,
    // as the replacement below needs them.
    if (!ok) text += "\n" + begin + end + "\n", b = text.find(begin), e = text.find(end);
    text.replace(b + begin.size(), e - b - begin.size(), want);
    // The temporary stream closes at the end of this statement, so the document is written out
    // before the test returns.
    std::ofstream(doc) << text;
    return;
  }
  EXPECT_EQ(have, want) << "docs/engine.md's module graph is not the table's; rerun this test with "
                           "VX_UPDATE_DOCS=1 to redraw it";
}

}  // namespace
