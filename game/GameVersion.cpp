// The game's version text, shown by --version and the statistics window.
namespace volarix {
const char* GameVersion() { return "0.1.0"; }
}  // namespace volarix
