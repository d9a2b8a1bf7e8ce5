// The player's language: the game's texts are English messages, translated through gettext
// catalogues (po/<lang>.po, built into <lang>/LC_MESSAGES/volarix.mo).
//
//   label->SetText(vx::Tr("Not enough coins"));    // the message in the player's language
//   static const char* kNames[] = {VX_N("Sound"), VX_N("Screen")};   // marked, translated later
//   vx::i18n::SetLanguage("");                     // from LANGUAGE, LC_ALL, LC_MESSAGES, LANG
//   vx::i18n::SetLanguage("de");                   // the player's choice
//
// The catalogue is read here, not through glibc: a fresh system has no locales generated but
// C.UTF-8, and gettext under the C locale ignores every language the player asked for. Log
// lines, save keys and command-line output stay English and never go through Tr.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Marks a message for the catalogues where it is written, without translating it there;
// VX_NC gives it a context (the catalogues' msgctxt) where one English word means two things.
#define VX_N(text) text
#define VX_NC(context, text) text

namespace vx {

// The message's translation in the current language, or the message itself. The view stays
// valid for the whole run (catalogues once loaded are kept).
std::string_view Tr(std::string_view message);
// A message of a context: Tr("key", "Home") is the key's name, not the home screen.
std::string_view Tr(std::string_view context, std::string_view message);
// Puts values in a message's {name} places ("Speed {speed}" with {"speed", "30"}): a
// translation may move them; a name not given stays as written.
std::string Format(std::string_view message,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> values);
// The same with a function that appends the value of a name to `out` (false: the place stays as
// written).
std::string Format(std::string_view message, const std::function<bool(std::string_view name, std::string& out)>& value);

namespace i18n {

struct Language {
  const char* code;  // "de", "pt_BR"; "en" is the source language
  const char* name;  // in that language: "Deutsch"
};
// English first, then every language the game has a catalogue for.
const std::vector<Language>& Languages();

// "" or "auto": the language from the environment. A code without a catalogue (or a catalogue
// that cannot be read, logged) leaves English. Returns the language now in use.
std::string_view SetLanguage(std::string_view code);
// The code in use ("en" when English).
std::string_view Current();
// Right-to-left script (Arabic).
bool RightToLeft();
// The language LANGUAGE, LC_ALL, LC_MESSAGES and LANG ask for (first set wins; LANGUAGE may list
// several, the first the game has counts), among Languages(); "en" when none matches.
std::string FromEnvironment();
// Bumped on every change of language, so texts made from messages can be made again.
uint32_t Generation();

// Where the catalogues are: VOLARIX_LOCALE_DIR, else beside the executable (a build tree's
// locale/) or the prefix's share/locale, else the build tree's.
std::string CatalogueDir();

// Reads a compiled catalogue (.mo); false when it is not one. Pairs of message, translation.
bool ReadCatalogue(const std::string& bytes, std::vector<std::pair<std::string_view, std::string_view>>& out);

}  // namespace i18n
}  // namespace vx
