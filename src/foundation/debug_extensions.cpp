/*
 * Decides whether a log message may pass, writes it, and shows Android toasts. Both switches are
 * read from the gate component on each call, so a change applies from the next message on. Toasts
 * are not subject to the gate, and the Java calls that build them are handed to the UI thread.
 */
#include "foundation/debug_extensions.h"

#include <memory>

#include "platform/engine/android_bridge.h"

namespace trailhead::foundation {

bool DebugExtensions::OnlyDebugInEditorMode_Static() {
  DebugExtensions* gate = Instance();
  return gate == nullptr || gate->onlyDebugInEditorMode;
}

bool DebugExtensions::DebugEnabled_Static() {
  DebugExtensions* gate = Instance();
  return gate != nullptr && gate->debugEnabled;
}

// With the default switches, both true, an ordinary message is dropped; clearing
// onlyDebugInEditorMode lets it through.
bool DebugExtensions::Passes(bool showForcefully) {
  if (showForcefully) return true;
  if (!DebugEnabled_Static()) return false;
  return !OnlyDebugInEditorMode_Static();
}

void DebugExtensions::WriteText(engine::LogLevel level, const std::string& text,
                                const engine::Object* context) {
  if (context == nullptr) {
    engine::Log::Write(level, text);
  } else {
    engine::Log::Write(level, text + " (context: " + context->name + ")");
  }
}

namespace {

// Keeps what the UI-thread step needs alive until that thread has run it.
struct ToastClosure {
  std::string message;
  std::shared_ptr<engine::JavaObject> activity;
  std::shared_ptr<engine::JavaObject> toastClass;

  void Show() const {
    auto toast = toastClass->CallStatic("makeText", {activity, message, 0});
    if (toast) toast->Call("show", {});
  }
};

}  // namespace

void DebugExtensions::ShowAndroidToastMessage(const std::string& message) {
  // The runnable holds its own shared pointer to the closure, so the message and the Java objects
  // outlive this function if the UI thread gets to them after it has returned.
  auto closure = std::make_shared<ToastClosure>();
  closure->message = message;
  try {
    engine::AndroidBridge& bridge = engine::AndroidBridge::Current();
    auto player = bridge.OpenClass(engine::AndroidBridge::PlayerClass);
    closure->activity = player != nullptr ? player->GetStatic("currentActivity") : nullptr;
    // Ends before the toast class is even opened, with nothing logged.
    if (closure->activity == nullptr) return;
    closure->toastClass = bridge.OpenClass("android.widget.Toast");
    closure->activity->Call("runOnUiThread",
                            {engine::JavaRunnable{[closure] { closure->Show(); }}});
  } catch (const std::exception& error) {
    // This one line bypasses the gate: a failing toast must always be visible.
    engine::Log::Error(std::string("Error in Toast : ") + error.what());
  }
}

}  // namespace trailhead::foundation
