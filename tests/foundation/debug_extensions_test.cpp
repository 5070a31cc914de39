/*
 * Checks the logging gate, which decides whether debug messages are written, and the Android toast
 * built on the engine's Java bridge. The gate's settings live on a component in the scene, while
 * the logging calls are static and consult it at the time of the call. For the toast, a fake
 * bridge hands out fake Java objects that append their calls to one list owned by the bridge, so a
 * test can compare the whole conversation in order. The bridge is installed globally, so the
 * fixture removes it after a test.
 */
#include <gtest/gtest.h>

#include "foundation/debug_extensions.h"
#include "platform/engine/android_bridge.h"
#include "tests/foundation/foundation_fixture.h"

namespace trailhead::testing {
namespace {
using engine::LogCapture;
using engine::LogLevel;
using foundation::DebugExtensions;

class DebugExtensionsTest : public StoreEngineTest {
 protected:
  DebugExtensions& MakeGate(bool debugEnabled, bool onlyInEditor) {
    auto& gate = engine.CreateObject("Gate").AddComponent<DebugExtensions>();
    gate.debugEnabled = debugEnabled;
    gate.onlyDebugInEditorMode = onlyInEditor;
    return gate;
  }
};

TEST_F(DebugExtensionsTest, GateWritesOnlyWhenForcedOrEnabledOutsideEditorMode) {
  struct Case {
    bool debugEnabled;
    bool onlyInEditor;
    bool forced;
    bool written;
  };
  // A message is written when it is forced, or when debugging is enabled and not limited to the
  // editor. So {true, true} stays quiet unless forced, and {false, false} does too.
  const Case cases[] = {
      {true, true, false, false},  {true, true, true, true},   {false, false, false, false},
      {false, true, false, false}, {false, false, true, true}, {true, false, false, true},
  };
  // One gate serves all the rows. Changing its fields takes effect on the next call.
  DebugExtensions& gate = MakeGate(true, true);
  for (const Case& c : cases) {
    gate.debugEnabled = c.debugEnabled;
    gate.onlyDebugInEditorMode = c.onlyInEditor;
    // A new capture per row starts the counts from zero.
    LogCapture capture;
    DebugExtensions::Log("info", c.forced);
    DebugExtensions::LogWarning("warn", c.forced);
    DebugExtensions::LogError("error", c.forced);
    const int expected = c.written ? 1 : 0;
    EXPECT_EQ(capture.Count(LogLevel::Info, "info"), expected);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "warn"), expected);
    EXPECT_EQ(capture.Count(LogLevel::Error, "error"), expected);
  }
}

TEST_F(DebugExtensionsTest, WithoutAGateOrdinaryMessagesAreSuppressedAndForcedOnesWritten) {
  LogCapture capture;
  DebugExtensions::Log("quiet");
  // Messages need not be strings: the number is written as "42". The second argument forces it
  // through without a gate.
  DebugExtensions::Log(42, true);
  DebugExtensions::LogError("loud", nullptr, true);
  EXPECT_FALSE(capture.Contains("quiet"));
  EXPECT_TRUE(capture.Contains("42"));
  EXPECT_EQ(capture.Count(LogLevel::Error, "loud"), 1);
}

TEST_F(DebugExtensionsTest, ContextNamesTheObject) {
  MakeGate(true, false);
  auto& thing = engine.CreateObject("Thing");
  LogCapture capture;
  DebugExtensions::LogWarning("look", &thing, false);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "look (context: Thing)"), 1);
}

// A Java runtime whose classes fail or succeed as told, recording the calls it receives.
class FakeJava : public engine::JavaObject {
 public:
  std::shared_ptr<engine::JavaObject> activity;
  // Borrowed from the bridge that made the object. It must be set before a call is made, since the
  // methods below use it unchecked.
  std::vector<std::string>* calls = nullptr;
  std::shared_ptr<engine::JavaObject> GetStatic(const std::string& field) override {
    calls->push_back("get " + field);
    return activity;
  }
  std::shared_ptr<engine::JavaObject> CallStatic(
      const std::string& method, const std::vector<engine::JavaArgument>& args) override {
    // The second argument is the toast's text. A missing one or another type throws here and fails
    // the test.
    calls->push_back("static " + method + " " + std::get<std::string>(args.at(1)));
    auto toast = std::make_shared<FakeJava>();
    // The toast writes to the same list, so its "show" lands in sequence with the calls before it.
    toast->calls = calls;
    return toast;
  }
  std::shared_ptr<engine::JavaObject> Call(const std::string& method,
                                           const std::vector<engine::JavaArgument>& args) override {
    calls->push_back("call " + method);
    // Runs the posted work at once on the calling thread, so what it does is recorded right after
    // "call runOnUiThread".
    if (method == "runOnUiThread") std::get<engine::JavaRunnable>(args.at(0)).run();
    return nullptr;
  }
};

class FakeBridge : public engine::AndroidBridge {
 public:
  bool failToast = false;
  bool hasActivity = true;
  std::vector<std::string> calls;
  std::shared_ptr<engine::JavaObject> OpenClass(const std::string& name) override {
    // Only the toast class fails to open. The class that supplies the activity still works, so the
    // error arises part of the way through.
    if (failToast && name == "android.widget.Toast")
      throw engine::JavaException("ClassNotFoundException");
    auto object = std::make_shared<FakeJava>();
    object->calls = &calls;
    // Without this the activity stays null, which is how the fake reports that none is there.
    if (hasActivity) {
      auto activity = std::make_shared<FakeJava>();
      activity->calls = &calls;
      object->activity = activity;
    }
    return object;
  }
};

class ToastTest : public DebugExtensionsTest {
 protected:
  // The test keeps its own share of the bridge, so the recorded calls can be read after the toast
  // has been shown.
  ToastTest() : bridge(std::make_shared<FakeBridge>()) { engine::AndroidBridge::Replace(bridge); }
  ~ToastTest() override { engine::AndroidBridge::Replace(nullptr); }
  std::shared_ptr<FakeBridge> bridge;
};

TEST_F(ToastTest, ToastRunsMakeTextAndShowOnTheUiThread) {
  DebugExtensions::ShowAndroidToastMessage("Saved");
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{"get currentActivity", "call runOnUiThread",
                                                     "static makeText Saved", "call show"}));
}

TEST_F(ToastTest, NoActivityIsSilent) {
  bridge->hasActivity = false;
  LogCapture capture;
  DebugExtensions::ShowAndroidToastMessage("Saved");
  EXPECT_TRUE(capture.Lines().empty());
  // The attempt ends once the activity turns out to be null: nothing is posted to the UI thread.
  EXPECT_EQ(bridge->calls, (std::vector<std::string>{"get currentActivity"}));
}

TEST_F(ToastTest, BridgeFailureLogsOneErrorEvenWithTheGateClosed) {
  // This gate blocks ordinary messages, so the single error below can only have been forced past
  // it.
  MakeGate(false, true);
  bridge->failToast = true;
  LogCapture capture;
  DebugExtensions::ShowAndroidToastMessage("Saved");
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(capture.Lines()[0].text, "Error in Toast : ClassNotFoundException");
}

TEST_F(ToastTest, DesktopBridgeReportsNoActivity) {
  // Takes out the fake set by the fixture, so the call goes to the engine's own bridge. It must
  // end quietly, without a log line.
  engine::AndroidBridge::Replace(nullptr);
  LogCapture capture;
  DebugExtensions::ShowAndroidToastMessage("Saved");
  EXPECT_TRUE(capture.Lines().empty());
}

}  // namespace
}  // namespace trailhead::testing
