// The engine log: plain text lines with a severity, kept in a bounded in-memory ring that
// tests read.
//
// Usage:
//   vx::Log("startCameraAnimation");                          // an info line, exactly this text
//   vx::Logf("Score : %d", score);                            // printf-style, formatted on the stack
//   vx::Logf(vx::LogLevel::Debug, "speed: " VX_FLOAT, speed);  // a line written every frame
//   auto lines = vx::LogBuffer::Get().Lines();                // tests: every line still in the ring
//
// Severities: Debug for lines written every frame (or every object every frame), Info for
// the events of play, Warning for a failure the game works around, Error for one it cannot.
// The level never shows in the text, so a line reads the same whatever its level.
//
// Writing a line never allocates: the ring is one fixed block of characters, reserved at start
// but left untouched until lines arrive, so a quiet process keeps only the pages it wrote
// resident (all 8192 slots come to about 4 MiB). The ring keeps
// every line of every level. Lines go to a file or stderr only when asked, each echo from its
// own lowest level up (--log FILE: every line; --verbose: info and up; --verbose=debug:
// everything), so a player's terminal stays quiet.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

enum class LogLevel : unsigned char { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
const char* LogLevelName(LogLevel level);
// The level named `name` (as LogLevelName writes it); false for any other text.
bool ParseLogLevel(std::string_view name, LogLevel* out);

class LogBuffer {
 public:
  static constexpr size_t kMaxLines = 8192;
  static constexpr size_t kMaxLineLength = 480;

  static LogBuffer& Get();

  void Write(std::string_view line) { Write(LogLevel::Info, line); }
  void Write(LogLevel level, std::string_view line);
  // Every line still held, oldest first.
  std::vector<std::string> Lines() const;
  // The held lines of level `min` and up, oldest first: what an echo from `min` shows.
  std::vector<std::string> Lines(LogLevel min) const;
  // The last line written, or "" when the ring is empty.
  std::string Last() const;
  // True when some held line equals `line` exactly.
  bool Contains(std::string_view line) const;
  size_t Count(std::string_view line) const;
  // Lines written since start-up (also those that dropped out of the ring).
  size_t TotalWritten() const { return total_; }
  void Clear();

  // Echo each line of level `min` and up to this stream as well (nullptr: echo nothing).
  // Not owned.
  void SetEcho(FILE* f, LogLevel min = LogLevel::Debug) { echo_ = {f, min}; }
  FILE* Echo() const { return echo_.file; }
  // A second echo, so --log FILE and --verbose can both be on, each with its own level.
  void SetSecondEcho(FILE* f, LogLevel min = LogLevel::Debug) { echo2_ = {f, min}; }
  // True when a line of `level` reaches `f` through one of the echoes.
  bool EchoesTo(FILE* f, LogLevel level) const;

 private:
  struct Line {
    unsigned short length;
    LogLevel level;
    char text[kMaxLineLength];
  };
  struct EchoTarget {
    FILE* file = nullptr;
    LogLevel min = LogLevel::Debug;
  };
  LogBuffer();
  // Slots are not initialised: only the `size_` written ones are ever read.
  std::unique_ptr<Line[]> ring_;
  size_t head_ = 0;  // next slot to write
  size_t size_ = 0;  // lines held
  size_t total_ = 0;
  EchoTarget echo_;
  EchoTarget echo2_;
};

inline void Log(std::string_view line) { LogBuffer::Get().Write(LogLevel::Info, line); }
inline void Log(LogLevel level, std::string_view line) { LogBuffer::Get().Write(level, line); }
void Logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Logf(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The line with its control characters written as \xNN, for text from a file that reaches
// the player's terminal (UTF-8 letters stay as they are).
std::string WithoutControls(std::string_view line);

// A float in a log line, in its usual text form: up to seven significant digits, so that
// course positions past 100000 keep their fraction.
//   vx::Logf("z : " VX_FLOAT, z);
#define VX_FLOAT "%.7g"

}  // namespace vx
