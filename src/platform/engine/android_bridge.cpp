/*
 * Supplies the bridge for desktop, where opening a class by whatever name gives an object whose
 * reads and calls all answer null. One shared slot owns the bridge in use: Current reads it and
 * Replace swaps it, so a reference obtained from Current should not be kept across a Replace.
 */
#include "platform/engine/android_bridge.h"

namespace trailhead::engine {
namespace {

// Desktop Linux has no Java runtime: every class exists, and every value is null.
class NullJavaObject : public JavaObject {
 public:
  std::shared_ptr<JavaObject> GetStatic(const std::string&) override { return nullptr; }
  std::shared_ptr<JavaObject> CallStatic(const std::string&,
                                         const std::vector<JavaArgument>&) override {
    return nullptr;
  }
  std::shared_ptr<JavaObject> Call(const std::string&, const std::vector<JavaArgument>&) override {
    return nullptr;
  }
};

class DesktopBridge : public AndroidBridge {
 public:
  std::shared_ptr<JavaObject> OpenClass(const std::string&) override {
    return std::make_shared<NullJavaObject>();
  }
};

std::shared_ptr<AndroidBridge>& Slot() {
  // Built on first use, so Current works without a setup call.
  static std::shared_ptr<AndroidBridge> bridge = std::make_shared<DesktopBridge>();
  return bridge;
}

}  // namespace

AndroidBridge& AndroidBridge::Current() { return *Slot(); }

void AndroidBridge::Replace(std::shared_ptr<AndroidBridge> bridge) {
  Slot() = bridge != nullptr ? std::move(bridge) : std::make_shared<DesktopBridge>();
}

}  // namespace trailhead::engine
