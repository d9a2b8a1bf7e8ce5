// The engine log ring.
#include "engine/core/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// The line in `out`, cut at `cap` characters as vsnprintf would cut it.
class LineWriter {
 public:
  LineWriter(char* out, size_t cap) : out_(out), cap_(cap) {}
  void Put(std::string_view s) {
    size_t n = std::min(s.size(), cap_ - len_);
    std::memcpy(out_ + len_, s.data(), n);
    len_ += n;
  }
  // False when the text does not fit the scratch (the caller then leaves the line to vsnprintf).
  template <class T>
  bool Number(T v, std::chars_format f, int precision) {
    char tmp[400];  // the longest fixed text of a double with a short precision fits
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v, f, precision);
    if (r.ec != std::errc()) return false;
    Put(std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
    return true;
  }
  template <class T>
  void Integer(T v) {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    Put(std::string_view(tmp, static_cast<size_t>(r.ptr - tmp)));
  }
  size_t length() const { return len_; }

 private:
  char* out_;
  size_t cap_;
  size_t len_ = 0;
};

// The conversions the game's lines use, written with std::to_chars, whose digits are exactly
// printf's (in the "C" locale the game runs in) at a fraction of the cost of vsnprintf's
// floating-point path, which showed in every frame's debug lines: %s %.*s %c %d %i %u with the
// l, ll and z sizes, %f %e %g with an optional precision, and %%. Anything else (flags, widths,
// a null string) answers false, and the caller hands the line to vsnprintf instead.
bool FormatCommon(LineWriter& w, const char* fmt, va_list ap) {
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      const char* q = p;
      while (*q && *q != '%') ++q;
      w.Put(std::string_view(p, static_cast<size_t>(q - p)));
      p = q;
      continue;
    }
    ++p;
    if (*p == '%') {
      w.Put("%");
      ++p;
      continue;
    }
    int precision = -1;
    bool starPrecision = false;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        starPrecision = true;
        ++p;
      } else {
        if (*p < '0' || *p > '9') return false;
        precision = 0;
        while (*p >= '0' && *p <= '9') {
          precision = precision * 10 + (*p - '0');
          if (precision > 60) return false;
          ++p;
        }
      }
    }
    int longs = 0;
    bool size = false;
    while (*p == 'l') {
      ++longs;
      ++p;
    }
    if (*p == 'z') {
      size = true;
      ++p;
    }
    if (longs > 2 || (size && longs)) return false;
    const char conv = *p++;
    switch (conv) {
      case 's': {
        if (longs || size) return false;
        int limit = starPrecision ? va_arg(ap, int) : precision;
        const char* str = va_arg(ap, const char*);
        if (!str) return false;
        size_t n = limit >= 0 ? strnlen(str, static_cast<size_t>(limit)) : std::strlen(str);
        w.Put(std::string_view(str, n));
        break;
      }
      case 'c': {
        if (longs || size || precision >= 0 || starPrecision) return false;
        const char ch = static_cast<char>(va_arg(ap, int));
        w.Put(std::string_view(&ch, 1));
        break;
      }
      case 'd':
      case 'i':
      case 'u':
        if (precision >= 0 || starPrecision) return false;
        // z is size_t, the same width as long here.
        static_assert(sizeof(size_t) == sizeof(unsigned long));
        if (size) longs = 1;
        if (conv == 'u') {
          if (longs == 2)
            w.Integer(va_arg(ap, unsigned long long));
          else if (longs == 1)
            w.Integer(va_arg(ap, unsigned long));
          else
            w.Integer(va_arg(ap, unsigned));
        } else {
          if (longs == 2)
            w.Integer(va_arg(ap, long long));
          else if (longs == 1)
            w.Integer(va_arg(ap, long));
          else
            w.Integer(va_arg(ap, int));
        }
        break;
      case 'f':
      case 'e':
      case 'g': {
        if (longs || size || starPrecision) return false;
        const auto f = conv == 'f'   ? std::chars_format::fixed
                       : conv == 'e' ? std::chars_format::scientific
                                     : std::chars_format::general;
        const double v = va_arg(ap, double);
        // Fixed text of a huge value is longer than a line anyway: leave it to vsnprintf.
        if (conv == 'f' && std::isfinite(v) && std::fabs(v) >= 1e300) return false;
        if (!w.Number(v, f, precision >= 0 ? precision : 6)) return false;
        break;
      }
      default: return false;
    }
  }
  return true;
}

__attribute__((format(printf, 2, 0))) void WriteFormatted(LogLevel level, const char* fmt, va_list ap) {
  char buf[LogBuffer::kMaxLineLength + 1];
  va_list tryAp;
  va_copy(tryAp, ap);
  LineWriter w(buf, sizeof buf - 1);
  const bool done = FormatCommon(w, fmt, tryAp);
  va_end(tryAp);
  size_t len = w.length();
  if (!done) {
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    if (n < 0) return;
    len = static_cast<size_t>(n) < sizeof buf - 1 ? static_cast<size_t>(n) : sizeof buf - 1;
  }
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
