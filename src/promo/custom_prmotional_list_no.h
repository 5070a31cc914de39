#pragma once

namespace trailhead::promo {

/// Which of the two promotion lists a view or a popup serves. Authored values outside the
/// two lists can occur; the views then keep the list they had.
enum class CustomPrmotionalListNo { ListNo1 = 0, ListNo2 = 1 };

/// The list's index into the container's arrays, or -1 for a value that names no list.
inline int ListIndex(CustomPrmotionalListNo listNo) {
  const int index = static_cast<int>(listNo);
  return index == 0 || index == 1 ? index : -1;
}

}  // namespace trailhead::promo
