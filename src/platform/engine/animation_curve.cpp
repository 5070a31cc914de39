/*
 * Builds and evaluates curves of cubic segments between keys. Every way of adding keys keeps them
 * sorted with no two at the same time, and Evaluate relies on this to search by halves and to
 * divide by a segment's span. Tangents are stored in the keys, so changing a key does not update
 * its neighbours' slopes until a tangent method runs again.
 */
#include "platform/engine/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace trailhead::engine {
namespace {

float Slope(const Keyframe& a, const Keyframe& b) {
  const float span = b.time - a.time;
  return span > 0.0f ? (b.value - a.value) / span : 0.0f;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // The sort must be stable: unique keeps the first of equal times, which is then the first one
  // given. Keys (1, 5), (0, 2), (1, 9) become (0, 2), (1, 5).
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys_.erase(std::unique(keys_.begin(), keys_.end(),
                          [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
              keys_.end());
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  AnimationCurve curve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
  curve.LinearizeTangents();
  return curve;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(float time, float value) {
  const int index = AddKey(Keyframe{time, value, 0.0f, 0.0f});
  // Only the new key is smoothed; the neighbours keep the tangents they had.
  if (index >= 0) SmoothTangents(index);
  return index;
}

int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto inserted = keys_.insert(at, key);
  return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index) {
  if (index < 0 || index >= length()) return;
  Keyframe& key = keys_[static_cast<std::size_t>(index)];
  float tangent = 0.0f;
  if (index > 0 && index + 1 < length()) {
    const Keyframe& before = keys_[static_cast<std::size_t>(index - 1)];
    const Keyframe& after = keys_[static_cast<std::size_t>(index + 1)];
    const float left = Slope(before, key);
    const float right = Slope(key, after);
    // A peak or a dip stays flat; elsewhere the centred slope, capped at three times the
    // gentler side (Fritsch and Carlson), keeps each segment between its keys.
    if (left * right > 0.0f) {
      tangent = Slope(before, after);
      // With slopes 1 and 10 on evenly spaced keys the centred slope is 5.5 and the cap 3, so the
      // tangent becomes 3.
      const float cap = 3.0f * std::min(std::fabs(left), std::fabs(right));
      tangent = std::copysign(std::min(std::fabs(tangent), cap), tangent);
    }
  }
  key.inTangent = tangent;
  key.outTangent = tangent;
}

void AnimationCurve::SmoothAllTangents() {
  for (int i = 0; i < length(); ++i) SmoothTangents(i);
}

void AnimationCurve::LinearizeTangents() {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    Keyframe& key = keys_[i];
    key.inTangent = i > 0 ? Slope(keys_[i - 1], key) : 0.0f;
    key.outTangent = i + 1 < keys_.size() ? Slope(key, keys_[i + 1]) : 0.0f;
    // An end key has one neighbour, so its outer tangent copies the inner one. A single key gets 0
    // on both sides.
    if (i == 0) key.inTangent = key.outTangent;
    if (i + 1 == keys_.size()) key.outTangent = key.inTangent;
  }
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The two clamps above leave a time strictly inside the curve, so both a key before it and a key
  // after it exist.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float span = b.time - a.time;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite weights. Tangents are per second, so they are multiplied by the span. With flat
  // tangents from 0 to 10, s = 0.25 gives h01 = 0.15625 and a result of 1.5625.
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace trailhead::engine
