#pragma once

#include <sstream>
#include <string>
#include <type_traits>

#include "foundation/singleton.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

namespace trailhead::foundation {

/// The logging gate every framework message passes. An ordinary message is written only when
/// `debugEnabled` is true and `onlyDebugInEditorMode` false; a forced one always. With no
/// gate component anywhere, ordinary messages are suppressed. Main thread only.
class DebugExtensions : public Singleton<DebugExtensions> {
 public:
  bool onlyDebugInEditorMode = true;
  bool debugEnabled = true;

  /// The switches of the current gate; a missing gate reads as suppressing.
  static bool OnlyDebugInEditorMode_Static();
  static bool DebugEnabled_Static();

  template <class M>
  static void Log(const M& message, bool showForcefully = false) {
    Write(engine::LogLevel::Info, message, nullptr, showForcefully);
  }
  template <class M>
  static void Log(const M& message, const engine::Object* context, bool showForcefully) {
    Write(engine::LogLevel::Info, message, context, showForcefully);
  }
  template <class M>
  static void LogWarning(const M& message, bool showForcefully = false) {
    Write(engine::LogLevel::Warning, message, nullptr, showForcefully);
  }
  template <class M>
  static void LogWarning(const M& message, const engine::Object* context, bool showForcefully) {
    Write(engine::LogLevel::Warning, message, context, showForcefully);
  }
  template <class M>
  static void LogError(const M& message, bool showForcefully = false) {
    Write(engine::LogLevel::Error, message, nullptr, showForcefully);
  }
  template <class M>
  static void LogError(const M& message, const engine::Object* context, bool showForcefully) {
    Write(engine::LogLevel::Error, message, context, showForcefully);
  }

  /// Shows a short Android toast on the UI thread; silent when there is no activity.
  static void ShowAndroidToastMessage(const std::string& message);

  /// The gate itself: whether a message with this flag would be written now.
  static bool Passes(bool showForcefully);

 private:
  template <class M>
  static void Write(engine::LogLevel level, const M& message, const engine::Object* context,
                    bool showForcefully) {
    // The switches are read only when needed, in the gate's order.
    if (!Passes(showForcefully)) return;
    WriteText(level, ToText(message), context);
  }
  template <class M>
  static std::string ToText(const M& message) {
    if constexpr (std::is_convertible_v<const M&, std::string>) {
      return std::string(message);
    } else {
      std::ostringstream text;
      text << message;
      return text.str();
    }
  }
  static void WriteText(engine::LogLevel level, const std::string& text,
                        const engine::Object* context);
};

}  // namespace trailhead::foundation
