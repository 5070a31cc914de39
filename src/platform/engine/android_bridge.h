#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace trailhead::engine {

class JavaObject;

/// A Java exception surfaced through the bridge.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A Java runnable made from a C++ step; the Android UI thread runs it later.
struct JavaRunnable {
  std::function<void()> run;
};

using JavaArgument = std::variant<std::shared_ptr<JavaObject>, std::string, int, JavaRunnable>;

/// A Java object or class reached through the bridge. Every call may throw JavaException.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  /// Reads a static field of this class; nullptr for a Java null.
  virtual std::shared_ptr<JavaObject> GetStatic(const std::string& field) = 0;
  /// Calls a static method of this class; nullptr for void or a Java null.
  virtual std::shared_ptr<JavaObject> CallStatic(const std::string& method,
                                                 const std::vector<JavaArgument>& args) = 0;
  /// Calls an instance method; nullptr for void or a Java null.
  virtual std::shared_ptr<JavaObject> Call(const std::string& method,
                                           const std::vector<JavaArgument>& args) = 0;
};

/// The engine's bridge to the Android Java runtime. On desktop there is no Java runtime:
/// the player class answers a null current activity. Main thread only.
class AndroidBridge {
 public:
  /// The engine's Android player class, whose static "currentActivity" is the activity.
  static constexpr const char* PlayerClass = "org.libsdl.app.SDLActivity";

  virtual ~AndroidBridge() = default;
  /// Opens a Java class by its dotted name. May throw JavaException.
  virtual std::shared_ptr<JavaObject> OpenClass(const std::string& className) = 0;

  /// The bridge in use: the desktop one unless replaced (tests put a failing one here).
  static AndroidBridge& Current();
  /// Replaces the bridge; nullptr restores the desktop one.
  static void Replace(std::shared_ptr<AndroidBridge> bridge);
};

}  // namespace trailhead::engine
