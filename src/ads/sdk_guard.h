#pragma once

#include <exception>
#include <string>
#include <utility>

#include "foundation/debug_extensions.h"

namespace trailhead::ads {

/// Runs one step that calls into an outside SDK. A failure it raises ends the step with its
/// message logged as an error through the logging gate, and `fallback` as the step's result;
/// the game goes on. Main thread.
template <class Step, class Result>
Result Guarded(Step&& step, Result fallback) {
  try {
    return std::forward<Step>(step)();
  } catch (const std::exception& failure) {
    foundation::DebugExtensions::LogError(std::string(failure.what()));
  } catch (...) {
    foundation::DebugExtensions::LogError(std::string("unknown failure in an ad SDK call"));
  }
  return fallback;
}

template <class Step>
void Guarded(Step&& step) {
  Guarded(
      [&step] {
        std::forward<Step>(step)();
        return true;
      },
      false);
}

/// Raised inside guarded steps when the run has no binding of the SDK they need, so that its
/// absence is one logged line like any other SDK failure.
class MissingSdk : public std::exception {
 public:
  explicit MissingSdk(std::string what) : what_(std::move(what)) {}
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string what_;
};

/// The binding, or a `MissingSdk` failure naming it.
template <class Sdk>
Sdk& Require(Sdk* binding, const char* name) {
  if (binding == nullptr) throw MissingSdk(std::string(name) + " is not available in this run");
  return *binding;
}

}  // namespace trailhead::ads
