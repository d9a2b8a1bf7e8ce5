// The catalogues hold every message the game shows, complete and with their placeholders; the
// language comes from the environment or the setting, and Tr translates through the .mo files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/i18n.h"

namespace {

namespace fs = std::filesystem;
using Key = std::pair<std::string, std::string>;  // context ("" for none), message

// A file that can't be opened gives an empty string, not an error, so a missing catalogue shows up
// in the callers' own checks, such as the header search or the size assertion.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A C string literal's text (the escapes the sources use).
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it stands.
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The messages marked in one source: VX_N("..."), VX_NC("ctx", "...") and the literals inside
// Tr(...) (each side of a ?: apart, adjacent literals joined; Tr("ctx", "...") with a context).
void MessagesInSource(const std::string& s, std::set<Key>& out) {
  // True when the marker found at this place is only the tail of a longer name: "FooTr(" is passed
  // over, while "vx::Tr(" counts because a colon comes before it.
  auto ident = [&](size_t at) {
    return at > 0 && (std::isalnum(static_cast<unsigned char>(s[at - 1])) || s[at - 1] == '_');
  };
  for (const char* marker : {"VX_NC(", "VX_N(", "Tr("}) {
    const std::string_view m(marker);
    for (size_t at = s.find(m); at != std::string::npos; at = s.find(m, at + 1)) {
      if (ident(at)) continue;
      // The arguments, split at top-level commas, each a list of literal groups split at ?:.
      std::vector<std::vector<std::string>> args(1, std::vector<std::string>(1));
      // The marker already holds the opening parenthesis, so the scan starts one level deep and
      // stops at the parenthesis that closes the call.
      int depth = 1;
      size_t i = at + m.size();
      // The call's code without its literals, kept to tell a declaration from a use.
      std::string raw;
      for (; i < s.size() && depth > 0; ++i) {
        const char c = s[i];
        if (c == '"') {
          size_t e = i + 1;
          while (e < s.size() && s[e] != '"') e += s[e] == '\\' ? 2 : 1;
          // Appending to the current group is what joins adjacent literals: "a" "b" gives "ab".
          // The literal is consumed whole, so a comma, parenthesis, question mark or colon inside
          // a message never splits the arguments.
          args.back().back() += Unescape(std::string_view(s).substr(i + 1, e - i - 1));
          i = e;
          continue;
        }
        raw += c;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // Only separators at the call's own level split; the commas of a nested call don't. For
        // Tr(on ? "ON" : "OFF") the one argument ends up as the groups "", "ON" and "OFF", and the
        // empty one is dropped below.
        if (depth == 1 && c == ',') args.emplace_back(1);
        if (depth == 1 && (c == '?' || c == ':')) args.back().emplace_back();
      }
      if (raw.rfind("std::string_view", 0) == 0) continue;  // a declaration
      // VX_NC has a context by definition, but Tr has one only when called with two arguments, so
      // the count has to wait until the whole call is scanned.
      const bool context = m == "VX_NC(" || (m == "Tr(" && args.size() == 2);
      const std::string ctx = context ? args[0][0] : "";
      for (const std::string& text : args[context ? 1 : 0])
        if (!text.empty()) out.emplace(ctx, text);
    }
  }
}

// The texts the player reads from data: labels' "text", a choice's "zeroText", a caption's
// "format" (any with a letter in it).
void MessagesInJson(const nlohmann::json& j, std::set<Key>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      // One of these keys whose value isn't a string falls through to the recursion, so messages
      // nested under it are still found.
      if ((k == "text" || k == "zeroText" || k == "format") && it->is_string()) {
        const std::string t = it->get<std::string>();
        // Texts made of digits or signs alone, such as "0", need no translation and would
        // otherwise be demanded of every catalogue.
        if (std::any_of(t.begin(), t.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
          out.emplace("", t);
      } else {
        MessagesInJson(*it, out);
      }
    }
  } else if (j.is_array()) {
    for (const auto& v : j) MessagesInJson(v, out);
  }
}

// The set the catalogues are measured against, gathered from the C++ sources and the JSON assets.
// Being a set, it holds a message used in several places once for each context.
std::set<Key> CodeMessages() {
  std::set<Key> out;
  const fs::path root(VX_SOURCE_DIR);
  for (const char* dir : {"engine", "game", "app"})
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const std::string ext = e.path().extension().string();
      if ((ext != ".cpp" && ext != ".h") || e.path().stem() == "i18n") continue;
      MessagesInSource(ReadAll(e.path()), out);
    }
  for (const auto& e : fs::recursive_directory_iterator(root / "assets"))
    if (e.path().extension() == ".json") {
      // With exceptions turned off, a file that doesn't parse comes back as a discarded value and
      // is skipped. Its messages are then absent from the set.
      nlohmann::json j = nlohmann::json::parse(ReadAll(e.path()), nullptr, false);
      if (!j.is_discarded()) MessagesInJson(j, out);
    }
  return out;
}

struct Entry {
  std::string translation;
  // Gettext's mark for a translation that still needs a translator's check; msgfmt leaves such
  // entries out of the .mo file by default.
  bool fuzzy = false;
};

// A .po file's entries (the header, msgid "", left out); obsolete "#~" entries are skipped.
std::map<Key, Entry> ReadPo(const fs::path& p, std::string* header) {
  std::map<Key, Entry> out;
  std::istringstream in(ReadAll(p));
  std::string line, field, ctx, id, str;
  bool fuzzy = false, any = false;
  // Stores the entry gathered so far and clears the state for the next one. "any" is set by a
  // keyword line, so repeated blank lines or a block of comments alone store nothing, and in
  // particular don't overwrite the header with an empty text.
  auto flush = [&] {
    if (any) {
      if (id.empty())
        *header = str;
      else
        out[{ctx, id}] = Entry{str, fuzzy};
    }
    ctx.clear();
    id.clear();
    str.clear();
    fuzzy = any = false;
  };
  // Takes the text from the first quote to the last, so escaped quotes inside it stay part of the
  // message until Unescape handles them.
  auto quoted = [](const std::string& l) {
    const size_t a = l.find('"'), b = l.rfind('"');
    return a == std::string::npos || b <= a ? std::string() : Unescape(l.substr(a + 1, b - a - 1));
  };
  while (std::getline(in, line)) {
    if (line.empty()) {
      flush();
      continue;
    }
    // The flag line comes before the entry's keywords, so it has to be read before the next test
    // drops all comment lines.
    if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) fuzzy = true;
    if (line[0] == '#') continue;
    // A line that starts with a quote continues the last keyword's text. Long messages are written
    // as msgid "" followed by such lines, so the id is complete only when the entry ends.
    if (line[0] == '"') {
      (field == "msgctxt" ? ctx : field == "msgid" ? id : str) += quoted(line);
      continue;
    }
    field = line.substr(0, line.find(' '));
    if (field == "msgctxt" && any) flush();
    // Entries may follow each other without a blank line. The test on id keeps a msgid that comes
    // after its own msgctxt in the same entry, where flushing would lose the context.
    if (field == "msgid" && any && !id.empty()) flush();
    any = true;
    (field == "msgctxt" ? ctx : field == "msgid" ? id : str) = quoted(line);
  }
  // The last entry need not have a blank line after it.
  flush();
  return out;
}

// A multiset, so a translation may reorder the placeholders but must use each one as often as the
// original does.
std::multiset<std::string> Placeholders(const std::string& s) {
  std::multiset<std::string> out;
  for (size_t open = s.find('{'); open != std::string::npos; open = s.find('{', open + 1)) {
    const size_t close = s.find('}', open);
    if (close == std::string::npos) break;
    out.insert(s.substr(open, close - open + 1));
  }
  return out;
}

TEST(Catalogues, HoldEveryMessageCompleteWithItsPlaceholders) {
  const std::set<Key> code = CodeMessages();
  // Guards against a scan that finds next to nothing, with which the checks over the code's
  // messages would pass without testing much.
  ASSERT_GT(code.size(), 100u);
  // A few the scan must find: data labels, a constant, a context, both sides of a ?:.
  for (const Key& k : {Key{"", "FLY AGAIN"}, Key{"", "Need more coins to Unlock !"}, Key{"key", "Home"}, Key{"", "ON"},
                       Key{"", "OFF"}, Key{"", "Swipe up (or press {climb}) to climb over the wall"}})
    EXPECT_TRUE(code.count(k)) << k.second;
  std::vector<std::string> langs;
  std::istringstream linguas(ReadAll(fs::path(VX_SOURCE_DIR) / "po" / "LINGUAS"));
  for (std::string l; std::getline(linguas, l);)
    if (!l.empty() && l[0] != '#') langs.push_back(l);
  std::vector<std::string> offered;
  for (const vx::i18n::Language& l : vx::i18n::Languages())
    if (std::string_view(l.code) != "en") offered.push_back(l.code);
  // Compares the order as well as the codes. English is left out of the offered list because the
  // messages themselves are English.
  EXPECT_EQ(langs, offered) << "po/LINGUAS and the settings' languages differ";

  for (const std::string& lang : langs) {
    SCOPED_TRACE(lang);
    std::string header;
    const std::map<Key, Entry> po = ReadPo(fs::path(VX_SOURCE_DIR) / "po" / (lang + ".po"), &header);
    EXPECT_NE(header.find("Language: " + lang + "\n"), std::string::npos);
    EXPECT_NE(header.find("charset=UTF-8"), std::string::npos);
    for (const Key& k : code) {
      auto it = po.find(k);
      if (it == po.end()) {
        ADD_FAILURE() << "missing: " << (k.first.empty() ? "" : "msgctxt \"" + k.first + "\" ") << "msgid \""
                      << k.second << "\"";
        continue;
      }
      EXPECT_FALSE(it->second.fuzzy) << "fuzzy: " << k.second;
      EXPECT_FALSE(it->second.translation.empty()) << "empty: " << k.second;
      EXPECT_EQ(Placeholders(it->second.translation), Placeholders(k.second)) << k.second;
      // Compares only whether there is a line break, not how many, so a translation may wrap into
      // more or fewer lines.
      EXPECT_EQ(std::count(it->second.translation.begin(), it->second.translation.end(), '\n') > 0,
                std::count(k.second.begin(), k.second.end(), '\n') > 0)
          << "line breaks: " << k.second;
    }
    // The other direction: an entry whose message has left the sources fails too.
    for (const auto& [k, e] : po) EXPECT_TRUE(code.count(k)) << "no longer in the game: " << k.second;
  }
}

TEST(Language, FollowsTheEnvironmentInGettextsOrder) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang, *expect;
  };
  // In "sv:ru_RU:de" the first entry has no catalogue, ru_RU is met by ru, and the list ends there
  // before de or LANG is looked at. With "sv" alone the list runs out and LANG decides, giving pl.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", "de"},
      {nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt_BR"},
      {nullptr, nullptr, nullptr, "pt_PT.UTF-8", "pt_BR"},  // the one Portuguese there is
      {nullptr, nullptr, nullptr, "sv_SE.UTF-8", "en"},
      {nullptr, nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", "ja"},
      {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "fr"},
      {"ar", "C.UTF-8", nullptr, nullptr, "ar"},  // not a generated locale: still Arabic
      {"sv:ru_RU:de", nullptr, nullptr, "it_IT.UTF-8", "ru"},
      {"sv", nullptr, nullptr, "pl_PL.UTF-8", "pl"},
      {"", nullptr, nullptr, "es_ES.UTF-8", "es"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language ? c.language : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
                 (c.lcMessages ? c.lcMessages : "-") + " " + (c.lang ? c.lang : "-"));
    const std::pair<const char*, const char*> vars[] = {
        {"LANGUAGE", c.language}, {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
    // Unsetting the null ones keeps the previous case and the machine's own settings out of this
    // one.
    for (auto [name, value] : vars) value ? setenv(name, value, 1) : unsetenv(name);
    EXPECT_EQ(vx::i18n::FromEnvironment(), c.expect);
  }
  // The last case leaves LANG at Spanish; LANGUAGE outranks it, so whatever reads the environment
  // later in this process gets English.
  setenv("LANGUAGE", "en", 1);
}

TEST(Language, TranslatesThroughTheCataloguesAndFallsBackToEnglish) {
  EXPECT_EQ(vx::i18n::SetLanguage("de"), "de");
  // Taken after the first switch, so the comparison below shows that changing the language raises
  // the number.
  const uint32_t gen = vx::i18n::Generation();
  EXPECT_EQ(vx::Tr("FLY AGAIN"), "NOCHMAL FLIEGEN");
  EXPECT_EQ(vx::Tr("key", "Home"), "Pos1");  // the key, not the home screen
  EXPECT_EQ(vx::Tr("Home"), "Startbildschirm");
  EXPECT_EQ(vx::Tr("no such message"), "no such message");
  EXPECT_EQ(vx::i18n::SetLanguage("ar"), "ar");
  EXPECT_TRUE(vx::i18n::RightToLeft());
  EXPECT_GT(vx::i18n::Generation(), gen);
  EXPECT_EQ(vx::Tr("FLY"), "طِر");
  EXPECT_EQ(vx::i18n::SetLanguage("xx"), "en");  // no catalogue: English, logged
  EXPECT_EQ(vx::Tr("FLY AGAIN"), "FLY AGAIN");
  EXPECT_FALSE(vx::i18n::RightToLeft());
  setenv("LANGUAGE", "ja", 1);
  EXPECT_EQ(vx::i18n::SetLanguage("auto"), "ja");
  EXPECT_EQ(vx::Format(vx::Tr("Press the key for {action}. Esc cancels."), {{"action", vx::Tr("Fire")}}),
            "「発射」のキーを押してください。Escで取り消し。");
  setenv("LANGUAGE", "en", 1);
  EXPECT_EQ(vx::i18n::SetLanguage(""), "en");
}

TEST(Language, FormatFillsNamedPlacesAndKeepsUnknownOnes) {
  EXPECT_EQ(vx::Format("Speed {speed}   Coin x{coin}", {{"speed", "30"}, {"coin", "2"}}), "Speed 30   Coin x2");
  EXPECT_EQ(vx::Format("{b} before {a}", {{"a", "1"}, {"b", "2"}}), "2 before 1");
  EXPECT_EQ(vx::Format("{unknown} and {", {{"a", "1"}}), "{unknown} and {");
}

// A damaged or foreign file is refused, never read past its end.
TEST(Language, CataloguesThatAreNotOneAreRefused) {
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  const std::string good = ReadAll(fs::path(VX_LOCALE_BUILD_DIR) / "de" / "LC_MESSAGES" / "volarix.mo");
  ASSERT_GT(good.size(), 1000u);
  ASSERT_TRUE(vx::i18n::ReadCatalogue(good, pairs));
  EXPECT_GT(pairs.size(), 100u);
  EXPECT_FALSE(vx::i18n::ReadCatalogue("", pairs));
  // Long enough for a .mo header but without its magic number, so length alone must not be enough.
  EXPECT_FALSE(vx::i18n::ReadCatalogue(std::string(64, 'x'), pairs));
  EXPECT_FALSE(vx::i18n::ReadCatalogue(good.substr(0, good.size() / 2), pairs)) << "cut short";
  std::string count = good;
  // Bytes 8 to 11 of a .mo file hold the number of strings. Filling the two low ones of a
  // little-endian file makes it at least 65535, while the rest of the file stays valid.
  count[8] = '\xff';  // more entries than the tables hold
  count[9] = '\xff';
  EXPECT_FALSE(vx::i18n::ReadCatalogue(count, pairs));
}

}  // namespace
