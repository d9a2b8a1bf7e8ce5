// Checks an input script's numbers against what the game can take, and quotes a bad line
// safely: a replay file is outside input, and a garbage one must neither overflow a number
// nor write control characters to the player's terminal.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vx::script_checks {

// Frames count from the start of playback in an int: about a year at 60 frames a second.
inline constexpr long long kMaxFrame = INT32_MAX;
// A window side, in pixels.
inline constexpr float kMaxScreenSide = 32768;
// Pointer, touch and scroll positions in pixels, accelerometer values in g: anything
// larger is no device's reading.
inline constexpr float kMaxCoordinate = 1e6f;
inline constexpr int kMaxFinger = 9;

inline bool FrameFits(long long frame) { return frame >= 0 && frame <= kMaxFrame; }
inline bool ScreenSideFits(float v) { return std::isfinite(v) && v >= 1 && v <= kMaxScreenSide; }
inline bool CoordinateFits(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// The text as one short, printable line: control and non-ASCII bytes as \xNN, a backslash
// as \\, and at most `max` characters of the original, then "...".
inline std::string Quoted(std::string_view text, size_t max = 60) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == max) {
      out += "...";
      break;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace vx::script_checks
