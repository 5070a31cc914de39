#pragma once

#include <vector>

namespace trailhead::foundation {

/// Appending to arrays that callers then store back.
class ArrayExtentions {
 public:
  /// A new array: every element of `array` in order, then `item`. A missing (nullptr) or
  /// empty array gives an array of one. The input is not changed.
  template <class T>
  static std::vector<T> Add(const std::vector<T>* array, T item) {
    std::vector<T> result;
    if (array != nullptr) {
      result.reserve(array->size() + 1);
      result.insert(result.end(), array->begin(), array->end());
    }
    result.push_back(std::move(item));
    return result;
  }
  template <class T>
  static std::vector<T> Add(const std::vector<T>& array, T item) {
    return Add(&array, std::move(item));
  }
};

}  // namespace trailhead::foundation
