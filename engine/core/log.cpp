// The engine log ring.
#include "engine/core/log.h"

#include <cstring>

namespace vx {

LogBuffer& LogBuffer::Get() {
  // One log for the process, alive until exit.
  static LogBuffer buffer;
  return buffer;
}

LogBuffer::LogBuffer() : ring_(kMaxLines) {}

void LogBuffer::Write(std::string_view line) {
  Line& slot = ring_[head_];
  size_t n = line.size() < kMaxLineLength ? line.size() : kMaxLineLength;
  std::memcpy(slot.text, line.data(), n);
  slot.length = static_cast<unsigned short>(n);
  head_ = (head_ + 1) % kMaxLines;
  if (size_ < kMaxLines) ++size_;
  ++total_;
  for (FILE* f : {echo_, echo2_})
    if (f) {
      std::fwrite(line.data(), 1, line.size(), f);
      std::fputc('\n', f);
    }
}

std::vector<std::string> LogBuffer::Lines() const {
  std::vector<std::string> out;
  out.reserve(size_);
  size_t start = (head_ + kMaxLines - size_) % kMaxLines;
  for (size_t i = 0; i < size_; ++i) {
    const Line& l = ring_[(start + i) % kMaxLines];
    out.emplace_back(l.text, l.length);
  }
  return out;
}

std::string LogBuffer::Last() const {
  if (size_ == 0) return {};
  const Line& l = ring_[(head_ + kMaxLines - 1) % kMaxLines];
  return std::string(l.text, l.length);
}

size_t LogBuffer::Count(std::string_view line) const {
  size_t c = 0;
  size_t start = (head_ + kMaxLines - size_) % kMaxLines;
  for (size_t i = 0; i < size_; ++i) {
    const Line& l = ring_[(start + i) % kMaxLines];
    if (std::string_view(l.text, l.length) == line) ++c;
  }
  return c;
}

bool LogBuffer::Contains(std::string_view line) const { return Count(line) > 0; }

void LogBuffer::Clear() {
  head_ = 0;
  size_ = 0;
}

void Logf(const char* fmt, ...) {
  char buf[LogBuffer::kMaxLineLength + 1];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  size_t len = static_cast<size_t>(n) < sizeof buf - 1 ? static_cast<size_t>(n) : sizeof buf - 1;
  LogBuffer::Get().Write(std::string_view(buf, len));
}

}  // namespace vx
