// What the web build's standard library (Emscripten 3.1.6's libc++) lacks, in one place:
// floating-point std::to_chars and <coroutine> (engine/core/web/coroutine). The web build
// force-includes this header (cmake/VxWeb.cmake); the desktop build never includes it, except
// the test that holds the stand-ins to the real std::to_chars.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace vx::web_compat {

// The standard's shortest form: the fewest significant digits that read back to the same
// value, written fixed or scientific, whichever is shorter (fixed on a tie).
template <class T>
std::to_chars_result ShortestChars(char* first, char* last, T value) {
  static_assert(std::is_floating_point_v<T>);
  char sci[64];
  int digits = 1;
  for (; digits <= 17; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(sci, nullptr))
                                      : static_cast<T>(std::strtod(sci, nullptr));
    if (back == value) break;
  }
  char text[400];
  size_t n = 0;
  if (value != value || value - value != 0) {  // nan and infinities read as printf writes them
    n = static_cast<size_t>(std::snprintf(text, sizeof text, "%g", static_cast<double>(value)));
  } else {
    // sci is "-d.ddde+XX": split the digits and the exponent.
    const char* p = sci;
    bool negative = *p == '-';
    if (negative) ++p;
    char mant[24];
    int m = 0;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') mant[m++] = *p;
    int exp = std::atoi(p + 1);
    while (m > 1 && mant[m - 1] == '0') --m;  // "%.*e" of 0 or of a rounded value
    char fixed[400], scie[64];
    size_t nf = 0, ns = 0;
    if (negative) fixed[nf++] = scie[ns++] = '-';
    // scientific: d[.ddd]e±XX
    scie[ns++] = mant[0];
    if (m > 1) {
      scie[ns++] = '.';
      for (int i = 1; i < m; ++i) scie[ns++] = mant[i];
    }
    ns += static_cast<size_t>(
        std::snprintf(scie + ns, sizeof scie - ns, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp));
    // fixed: the digits with the point moved by the exponent
    if (exp < 0) {
      fixed[nf++] = '0';
      fixed[nf++] = '.';
      for (int i = 0; i < -exp - 1; ++i) fixed[nf++] = '0';
      for (int i = 0; i < m; ++i) fixed[nf++] = mant[i];
    } else if (m <= exp + 1) {
      // a whole number: its exact digits, not the shortest digits padded with zeros
      nf += static_cast<size_t>(
          std::snprintf(fixed + nf, sizeof fixed - nf, "%.0f", std::fabs(static_cast<double>(value))));
    } else {
      for (int i = 0; i <= exp; ++i) fixed[nf++] = mant[i];
      if (m > exp + 1) {
        fixed[nf++] = '.';
        for (int i = exp + 1; i < m; ++i) fixed[nf++] = mant[i];
      }
    }
    const char* pick = nf <= ns ? fixed : scie;
    n = nf <= ns ? nf : ns;
    std::memcpy(text, pick, n);
  }
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

// With a format and a precision the standard's text is printf's.
template <class T>
std::to_chars_result PreciseChars(char* first, char* last, T value, std::chars_format fmt, int precision) {
  const char* spec = fmt == std::chars_format::fixed        ? "%.*f"
                     : fmt == std::chars_format::scientific ? "%.*e"
                     : fmt == std::chars_format::hex        ? "%.*a"
                                                            : "%.*g";
  char text[400];
  int n = std::snprintf(text, sizeof text, spec, precision, static_cast<double>(value));
  if (n < 0 || n >= static_cast<int>(sizeof text) || last - first < n) return {last, std::errc::value_too_large};
  const char* from = text;
  if (fmt == std::chars_format::hex) {  // to_chars writes no "0x"
    char* x = std::strstr(text, "0x");
    if (x) {
      std::memmove(x, x + 2, std::strlen(x + 2) + 1);
      n -= 2;
    }
  }
  std::memcpy(first, from, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace vx::web_compat

#if defined(__EMSCRIPTEN__)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float v) {
  return vx::web_compat::ShortestChars(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, double v) {
  return vx::web_compat::ShortestChars(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, float v, chars_format f, int precision) {
  return vx::web_compat::PreciseChars(first, last, v, f, precision);
}
inline to_chars_result to_chars(char* first, char* last, double v, chars_format f, int precision) {
  return vx::web_compat::PreciseChars(first, last, v, f, precision);
}
}  // namespace std
#endif
