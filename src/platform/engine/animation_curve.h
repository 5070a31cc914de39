#pragma once

#include <vector>

namespace trailhead::engine {

/// One key of a curve. Tangents are slopes in value units per second; an infinite tangent
/// (either side of a segment) holds the key's value until the next key, a step.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

/// A curve of cubic Hermite segments through keys, evaluated with clamping: before the first
/// key it reads the first value, after the last the last value. Plain value type; any
/// thread, one writer.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; they are sorted by time (keys sharing a time keep the first).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line between two keys (both tangents the line's slope).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  /// An S-curve between two keys: flat tangents, so it starts and ends at rest.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  /// The same value over the span.
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  /// Inserts a key with smooth tangents (see SmoothTangents) and returns its index, or -1
  /// when a key already sits at that time.
  int AddKey(float time, float value);
  /// Inserts a key with its own tangents; -1 when a key already sits at that time.
  int AddKey(const Keyframe& key);
  /// Out of range: ignored.
  void RemoveKey(int index);
  /// Automatic tangents for one key: the slope through its neighbours, flat at the ends and
  /// at local peaks and dips, and limited so a segment never overshoots its keys.
  void SmoothTangents(int index);
  /// Smooth tangents on every key.
  void SmoothAllTangents();
  /// Tangents pointing straight at the neighbouring keys: a polyline.
  void LinearizeTangents();

  /// The curve at `time` seconds, clamped to the first and last keys; 0 without keys.
  float Evaluate(float time) const;

  /// The keys in time order, and how many there are.
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace trailhead::engine
