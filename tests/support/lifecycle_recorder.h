#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace trailhead::testing {

/// Appends "<label>.<Hook>" to a shared list at every hook, to pin down order.
class LifecycleRecorder : public engine::Component {
 public:
  LifecycleRecorder(std::vector<std::string>* log, std::string label)
      : log_(log), label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const char* hook) { log_->push_back(label_ + "." + hook); }
  std::vector<std::string>* log_;
  std::string label_;
};

/// Counts the lines of `log` equal to `entry`.
int CountOf(const std::vector<std::string>& log, const std::string& entry);

}  // namespace trailhead::testing
