// The message catalogues: the language picked from the environment or the settings, its .mo
// file read once and kept, and the lookups that translate each message.
#include "engine/core/i18n.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"

namespace vx {

namespace {

// Load and the probe in CatalogueDir both build the file name from this, so they look for the same
// file.
constexpr const char* kDomain = "volarix";

struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct Catalogue {
  std::string code;
  // Must not change once messages is filled, or its keys and values would dangle.
  std::string bytes;  // the file; the map's views point into it
  std::unordered_map<std::string_view, std::string_view, ViewHash, std::equal_to<>> messages;
};

// Owns every catalogue loaded, for the whole run: texts translated before a change of
// language may still be on screen for a frame, and Tr's views must stay good.
struct State {
  // Held by pointer, so growing the vector moves no Catalogue, and current and the views into
  // bytes stay good.
  std::vector<std::unique_ptr<Catalogue>> loaded;
  // Null means English: both Tr functions then return the message itself.
  const Catalogue* current = nullptr;
  std::string code = "en";
  uint32_t generation = 1;
};

// Made on first use and never deleted, so static constructors and destructors elsewhere can still
// translate.
State& S() {
  static State* s = new State;  // see State
  return *s;
}

// Copies the bytes because an offset from the file need not be aligned. It checks no bounds: the
// caller must know that at + 4 lies within the file.
uint32_t Read32(const std::string& b, size_t at, bool swap) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return swap ? __builtin_bswap32(v) : v;
}

// The game's code for what a locale name asks for ("de_AT.UTF-8@euro" -> "de"), or "".
std::string Match(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty()) return "";
  // "en" rather than "" makes these names a real answer, which ends the search through a LANGUAGE
  // list.
  if (name == "C" || name == "POSIX") return "en";
  const std::string_view lang = name.substr(0, name.find('_'));
  // The full name goes first so that "pt_BR" finds its own entry; only then is the country
  // dropped, as for "de_AT".
  for (const i18n::Language& l : i18n::Languages())
    if (name == l.code) return l.code;
  for (const i18n::Language& l : i18n::Languages())
    if (lang == l.code) return l.code;
  // "pt" or "pt_PT": the one catalogue of that language, though made for another country.
  for (const i18n::Language& l : i18n::Languages())
    if (std::string_view(l.code).substr(0, std::string_view(l.code).find('_')) == lang) return l.code;
  return "";
}

// Returns the kept catalogue or reads it from disk. A failure is not remembered, so asking for
// that language again tries the file again.
const Catalogue* Load(const std::string& code) {
  State& s = S();
  for (const auto& c : s.loaded)
    if (c->code == code) return c.get();
  const std::string path = i18n::CatalogueDir() + "/" + code + "/LC_MESSAGES/" + kDomain + ".mo";
  auto c = std::make_unique<Catalogue>();
  c->code = code;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log(LogLevel::Warning, "Language " + code + ": no catalogue at " + path + "; the texts stay English");
    return nullptr;
  }
  c->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  if (!i18n::ReadCatalogue(c->bytes, pairs)) {
    Log(LogLevel::Warning, "Language " + code + ": " + path + " is not a message catalogue; the texts stay English");
    return nullptr;
  }
  // The views point into c->bytes, and moving the unique_ptr below leaves that string where it is.
  // For a repeated message emplace keeps the first translation.
  for (const auto& [message, translation] : pairs) c->messages.emplace(message, translation);
  s.loaded.push_back(std::move(c));
  return s.loaded.back().get();
}

}  // namespace

// Without a translation the caller's own view comes back, which lives only as long as the caller's
// text.
std::string_view Tr(std::string_view message) {
  const Catalogue* c = S().current;
  if (!c || message.empty()) return message;
  auto it = c->messages.find(message);
  return it == c->messages.end() ? message : it->second;
}

// For "Speed {speed} km", open is 6 and close 12: "Speed " is copied, value is asked for "speed",
// and the scan resumes at 13. Inserted text is not scanned again, so braces inside a value stay as
// they are.
std::string Format(std::string_view message, const std::function<bool(std::string_view, std::string&)>& value) {
  std::string out;
  size_t i = 0;
  while (i < message.size()) {
    const size_t open = message.find('{', i);
    const size_t close = open == std::string_view::npos ? open : message.find('}', open);
    if (close == std::string_view::npos) {
      out.append(message.substr(i));
      break;
    }
    out.append(message.substr(i, open - i));
    // A callback that returns false must have appended nothing, or its output would stand before
    // the untouched place.
    if (!value(message.substr(open + 1, close - open - 1), out)) out.append(message.substr(open, close - open + 1));
    i = close + 1;
  }
  return out;
}

std::string Format(std::string_view message,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  return Format(message, [&](std::string_view name, std::string& out) {
    const auto* v = std::find_if(values.begin(), values.end(), [&](const auto& p) { return p.first == name; });
    if (v == values.end()) return false;
    out.append(v->second);
    return true;
  });
}

std::string_view Tr(std::string_view context, std::string_view message) {
  const Catalogue* c = S().current;
  if (!c || message.empty()) return message;
  // The catalogue's key: context, EOT, message (the .mo format's own).
  static std::string key;
  key.assign(context).push_back('\x04');
  key.append(message);
  // The result points into the catalogue or at message, never into key, so the next call may
  // overwrite key.
  auto it = c->messages.find(std::string_view(key));
  return it == c->messages.end() ? message : it->second;
}

namespace i18n {

// Each code is also the catalogue's directory name. Order counts in Match's last pass: with two
// countries of one language, a bare "pt" would get the one listed first.
const std::vector<Language>& Languages() {
  static const std::vector<Language> all = {
      {"en", "English"}, {"de", "Deutsch"},  {"fr", "Français"},
      {"es", "Español"}, {"it", "Italiano"}, {"pt_BR", "Português (Brasil)"},
      {"pl", "Polski"},  {"ru", "Русский"},  {"ja", "日本語"},
      {"ar", "العربية"},
  };
  return all;
}

std::string FromEnvironment() {
  // With "sv:de" the first entry matches nothing and the second gives "de". If no entry matches,
  // the variables below decide.
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view rest(list);
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      std::string code = Match(rest.substr(0, colon));
      if (!code.empty()) return code;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      // The first variable set decides even when the game lacks its language: LC_ALL=sv_SE with
      // LANG=de_DE gives "en".
      std::string code = Match(v);
      return code.empty() ? "en" : code;
    }
  return "en";
}

std::string_view SetLanguage(std::string_view code) {
  State& s = S();
  std::string want = code.empty() || code == "auto" ? FromEnvironment() : Match(code);
  if (want.empty()) {
    Log(LogLevel::Warning, "Language " + std::string(code) + ": the game has no catalogue for it; English is used");
    want = "en";
  }
  const Catalogue* c = want == "en" ? nullptr : Load(want);
  if (!c) want = "en";
  // By now c is null exactly when want is "en", so code and current change together. Choosing the
  // language already in use leaves the generation alone, and no text is remade.
  if (want != s.code) {
    s.code = want;
    s.current = c;
    ++s.generation;
  }
  return s.code;
}

std::string_view Current() { return S().code; }

bool RightToLeft() { return S().code == "ar"; }

uint32_t Generation() { return S().generation; }

// The environment's directory is taken unchecked. For /opt/game/bin/app the next candidates are
// /opt/game/bin/locale and /opt/game/share/locale, and one counts only if it holds the German
// catalogue, so an install must include that one.
std::string CatalogueDir() {
  if (const char* env = std::getenv("VOLARIX_LOCALE_DIR"); env && *env) return env;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& p : {dir / "locale", dir.parent_path() / "share" / "locale"})
      if (std::filesystem::is_regular_file(p / "de" / "LC_MESSAGES" / (std::string(kDomain) + ".mo"), ec))
        return p.lexically_normal().string();
  }
  return VX_LOCALE_DIR;
}

// The pairs are views into b, which must outlive them unchanged. On false, out may already hold
// some pairs.
bool ReadCatalogue(const std::string& b, std::vector<std::pair<std::string_view, std::string_view>>& out) {
  out.clear();
  if (b.size() < 28) return false;
  uint32_t magic = 0;
  std::memcpy(&magic, b.data(), 4);
  // The magic number read in reverse means the file has the other byte order, so every later
  // number is swapped.
  const bool swap = magic == 0xde120495u;
  if (!swap && magic != 0x950412deu) return false;
  const uint32_t count = Read32(b, 8, swap), originals = Read32(b, 12, swap), translations = Read32(b, 16, swap);
  // Subtracting after the first test cannot wrap, where at + len could. With 100 bytes, at 96 and
  // len 8 fail, since only 4 remain.
  const auto fits = [&](uint64_t at, uint64_t len) { return at <= b.size() && len <= b.size() - at; };
  // The product needs 64 bits: a count of 536870912 times 8 would wrap to 0 in 32 and pass.
  if (!fits(originals, uint64_t{count} * 8) || !fits(translations, uint64_t{count} * 8)) return false;
  // A string of the table: its length and place, and the NUL the format puts after it.
  const auto entry = [&](uint32_t table, uint32_t i, std::string_view& s) {
    const uint32_t len = Read32(b, table + size_t{i} * 8, swap), at = Read32(b, table + size_t{i} * 8 + 4, swap);
    // The extra byte keeps the read of the closing NUL inside the file.
    if (!fits(at, uint64_t{len} + 1) || b[at + len] != '\0') return false;
    s = std::string_view(b.data() + at, len);
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view message, translation;
    if (!entry(originals, i, message) || !entry(translations, i, translation)) return false;
    // Plural forms: the singular and its first form.
    message = message.substr(0, message.find('\0'));
    translation = translation.substr(0, translation.find('\0'));
    if (message.empty() || translation.empty()) continue;  // the header; an untranslated entry
    // A message with a context keeps it, with the EOT, in its key, just as the two-argument Tr
    // builds it.
    out.emplace_back(message, translation);
  }
  return true;
}

}  // namespace i18n
}  // namespace vx
