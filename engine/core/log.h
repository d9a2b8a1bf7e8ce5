// The engine log: plain text lines, kept in a bounded in-memory ring that tests read.
//
// Usage:
//   vx::Log("startCameraAnimation");            // one line, exactly this text
//   vx::Logf("Score : %d", score);              // printf-style, formatted on the stack
//   auto lines = vx::LogBuffer::Get().Lines();  // tests: every line still in the ring
//
// Writing a line never allocates: the ring is one fixed block of characters. Lines go to
// a file or stderr only when asked (--log FILE, --verbose), so a player's terminal stays quiet.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class LogBuffer {
 public:
  static constexpr size_t kMaxLines = 8192;
  static constexpr size_t kMaxLineLength = 480;

  static LogBuffer& Get();

  void Write(std::string_view line);
  // Every line still held, oldest first.
  std::vector<std::string> Lines() const;
  // The last line written, or "" when the ring is empty.
  std::string Last() const;
  // True when some held line equals `line` exactly.
  bool Contains(std::string_view line) const;
  size_t Count(std::string_view line) const;
  // Lines written since start-up (also those that dropped out of the ring).
  size_t TotalWritten() const { return total_; }
  void Clear();

  // Echo each line to this stream as well (nullptr: echo nothing). Not owned.
  void SetEcho(FILE* f) { echo_ = f; }
  FILE* Echo() const { return echo_; }
  // A second echo, so --log FILE and --verbose can both be on. Not owned.
  void SetSecondEcho(FILE* f) { echo2_ = f; }

 private:
  struct Line {
    unsigned short length;
    char text[kMaxLineLength];
  };
  LogBuffer();
  std::vector<Line> ring_;
  size_t head_ = 0;   // next slot to write
  size_t size_ = 0;   // lines held
  size_t total_ = 0;
  FILE* echo_ = nullptr;
  FILE* echo2_ = nullptr;
};

inline void Log(std::string_view line) { LogBuffer::Get().Write(line); }
void Logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A float in a log line, in its usual text form: up to seven significant digits, so that
// course positions past 100000 keep their fraction.
//   vx::Logf("z : " VX_FLOAT, z);
#define VX_FLOAT "%.7g"

}  // namespace vx
