// The web build's stand-ins for floating-point std::to_chars write the same text as the real
// one, since seeded run lines and saved values must read the same on both builds.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/web_compat.h"

namespace {

// T stays a template parameter so that a float is formatted as a float: 0.1f gives "0.1", while
// the same value widened to double would need many more digits. Both strings are built from the
// returned end pointers, because to_chars writes no terminating null.
template <class T>
void ExpectShortestSame(T v) {
  char want[400], got[400];
  auto w = std::to_chars(want, want + sizeof want, v);
  auto g = vx::web_compat::ShortestChars(got, got + sizeof got, v);
  ASSERT_EQ(g.ec, std::errc());
  EXPECT_EQ(std::string(want, w.ptr), std::string(got, g.ptr)) << "value " << v;
}

TEST(WebCompat, ShortestMatchesTheStandardLibrary) {
  // Shortest form takes fixed or scientific notation, whichever is shorter, and fixed on a tie:
  // 100.0 is "100", 1e20 is "1e+20", and 0.001 stays fixed because "1e-03" is just as long.
  // 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so it is stored as ...992.
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            -1.5,
                            0.1,
                            1.0 / 3,
                            100.0,
                            123456789.0,
                            1e20,
                            1e21,
                            1e22,
                            1.5e-7,
                            0.001,
                            1e-5,
                            12345.678,
                            6.02214076e23,
                            5e-324,
                            1.7976931348623157e308,
                            2.5,
                            1e15,
                            1.234e16,
                            9007199254740993.0,
                            std::numeric_limits<double>::min()};
  for (double d : doubles) ExpectShortestSame(d);
  const float floats[] = {0.0f, 1.0f, 0.1f, 1.0f / 3, 16777216.0f, 3.4028235e38f, 1e-45f, 0.3f, 60.0f, 1e10f, 123.456f};
  for (float f : floats) ExpectShortestSame(f);
  // A sweep of values a run prints: distances, speeds, times.
  for (int i = 0; i < 20000; ++i) {
    ExpectShortestSame(i * 0.37 - 1000.0);
    ExpectShortestSame(static_cast<float>(i) / 7.0f);
    // The exponent cycles through -100 to 99 while the factor climbs from 1 to just under 3, so
    // digits and magnitude vary together.
    ExpectShortestSame(std::ldexp(1.0 + i * 1e-4, i % 200 - 100));
  }
}

TEST(WebCompat, PreciseMatchesTheStandardLibrary) {
  const double values[] = {0.0, 1.0, -2.5, 0.125, 1234.5678, 1e-7, 3.14159265358979, 1e300};
  // Halfway cases matter here: -2.5 in fixed form at precision 0 rounds to even, "-2".
  const std::chars_format formats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                       std::chars_format::general};
  for (double v : values)
    for (auto f : formats)
      for (int precision : {0, 1, 3, 6, 10}) {
        // The longest text is 1e300 in fixed form at precision 10: 301 digits, a point and 10
        // decimals, 312 characters.
        char want[400], got[400];
        auto w = std::to_chars(want, want + sizeof want, v, f, precision);
        auto g = vx::web_compat::PreciseChars(got, got + sizeof got, v, f, precision);
        EXPECT_EQ(std::string(want, w.ptr), std::string(got, g.ptr)) << v << " precision " << precision;
      }
}

// "123.25" needs six characters and the buffer has three, so the call must report an error.
TEST(WebCompat, ShortTargetIsRefused) {
  char out[3];
  auto r = vx::web_compat::ShortestChars(out, out + sizeof out, 123.25);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

}  // namespace
