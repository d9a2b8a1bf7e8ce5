// The engine log ring.
#include "engine/core/log.h"

#include <cstdio>
#include <cstring>

namespace vx {

LogBuffer& LogBuffer::Get() {
  // One log for the process, alive until exit.
  static LogBuffer buffer;
  return buffer;
}

std::string WithoutControls(std::string_view line) {
  std::string shown;
  shown.reserve(line.size());
  for (unsigned char c : line) {
    if (c < 0x20 || c == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

bool ParseLogLevel(std::string_view name, LogLevel* out) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
    if (name == LogLevelName(l)) {
      *out = l;
      return true;
    }
  return false;
}

LogBuffer::LogBuffer() : ring_(new Line[kMaxLines]) {}

void LogBuffer::Write(LogLevel level, std::string_view line) {
  Line& slot = ring_[head_];
  size_t n = line.size() < kMaxLineLength ? line.size() : kMaxLineLength;
  std::memcpy(slot.text, line.data(), n);
  slot.length = static_cast<unsigned short>(n);
  slot.level = level;
  head_ = (head_ + 1) % kMaxLines;
  if (size_ < kMaxLines) ++size_;
  ++total_;
  for (const EchoTarget& e : {echo_, echo2_})
    if (e.file && level >= e.min) {
      std::fwrite(line.data(), 1, line.size(), e.file);
      std::fputc('\n', e.file);
    }
}

bool LogBuffer::EchoesTo(FILE* f, LogLevel level) const {
  for (const EchoTarget& e : {echo_, echo2_})
    if (f && e.file == f && level >= e.min) return true;
  return false;
}

std::vector<std::string> LogBuffer::Lines() const { return Lines(LogLevel::Debug); }

std::vector<std::string> LogBuffer::Lines(LogLevel min) const {
  std::vector<std::string> out;
  out.reserve(size_);
  size_t start = (head_ + kMaxLines - size_) % kMaxLines;
  for (size_t i = 0; i < size_; ++i) {
    const Line& l = ring_[(start + i) % kMaxLines];
    if (l.level >= min) out.emplace_back(l.text, l.length);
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

namespace {

__attribute__((format(printf, 2, 0))) void WriteFormatted(LogLevel level, const char* fmt, va_list ap) {
  char buf[LogBuffer::kMaxLineLength + 1];
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  if (n < 0) return;
  size_t len = static_cast<size_t>(n) < sizeof buf - 1 ? static_cast<size_t>(n) : sizeof buf - 1;
  LogBuffer::Get().Write(level, std::string_view(buf, len));
}

}  // namespace

void Logf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  WriteFormatted(LogLevel::Info, fmt, ap);
  va_end(ap);
}

void Logf(LogLevel level, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  WriteFormatted(level, fmt, ap);
  va_end(ap);
}

}  // namespace vx
