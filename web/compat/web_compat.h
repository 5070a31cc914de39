// Pieces of C++20 that the browser build's C++ library (LLVM 14's libc++ as emscripten 3.1.6
// ships it) lacks, included ahead of every file of that build only.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <type_traits>
#include <version>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

// The shortest text that reads back as the same value, as the standard overloads without a
// format give: the fewest significant digits that round-trip, in %g's choice of notation.
template <class Float>
to_chars_result trailhead_shortest_to_chars(char* first, char* last, Float value, int maxDigits) {
  char text[64];
  int length = 0;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    const Float back = sizeof(Float) == sizeof(float) ? static_cast<Float>(strtof(text, nullptr))
                                                      : static_cast<Float>(strtod(text, nullptr));
    if (back == value || value != value) break;
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  for (int i = 0; i < length; ++i) first[i] = text[i];
  return {first + length, errc()};
}

inline to_chars_result to_chars(char* first, char* last, float value) {
  return trailhead_shortest_to_chars(first, last, value, 9);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return trailhead_shortest_to_chars(first, last, value, 17);
}

}  // namespace std
