/*
 * Checks how coroutines started on a component wait, resume and stop, and how the clock feeds
 * them. A routine runs at once up to its first co_await, and after that it moves on only while
 * Frames steps the engine. The tests pick frame lengths and time scales so that a wait falls due
 * at a known frame, then read the log or a counter. The routine lambdas take their data as pointer
 * parameters, and the variables behind those pointers outlive the frames that are run.
 */
#include <gtest/gtest.h>

#include "platform/engine/time.h"
#include "tests/engine/engine_fixture.h"

namespace trailhead::testing {
namespace {
using engine::Routine;
using engine::Time;

using Routines = EngineTest;

struct Host : engine::Component {};

// Wait and label are taken by value so that they live in the coroutine's own frame across the
// suspension. The log is only pointed to and must outlive the routine.
Routine Mark(std::vector<std::string>* log, engine::WaitForSeconds wait, std::string label) {
  co_await wait;
  log->push_back(label);
}

Routine MarkRealtime(std::vector<std::string>* log, float seconds, std::string label) {
  co_await engine::WaitForSecondsRealtime{seconds};
  log->push_back(label);
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsWhileRealtimeWaitsRunThrough) {
  Host& host = Make("H").AddComponent<Host>();
  host.StartCoroutine(Mark(&log, {2.0f}, "scaled"));
  host.StartCoroutine(MarkRealtime(&log, 2.0f, "real"));
  Time::SetTimeScale(0.0f);
  Frames(150);  // 2.5 s of real time
  EXPECT_EQ(log, (std::vector<std::string>{"real"}));
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(Time::time(), 0.0f);
  Time::SetTimeScale(1.0f);
  // 119 frames of 1/60 s come to about 1.98 s of scaled time, just short of 2 s. Two more pass it,
  // with one frame to spare for rounding at exactly 120.
  Frames(119);
  EXPECT_EQ(log.size(), 1u);
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(Routines, EndOfFrameAndPhysicsStepWaitsResumeAtTheirPhase) {
  struct Probe : engine::Component {
    std::vector<std::string>* log = nullptr;
    void FixedUpdate() override { log->push_back("FixedUpdate"); }
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
  };
  auto& probe = Make("P").AddComponent<Probe>();
  probe.log = &log;
  Frames(1, 0.0);  // Start runs; no physics step at dt 0
  log.clear();
  // The lambda captures nothing and gets the log as an argument. The closure is a temporary that
  // dies with this statement, so captures would dangle once the routine resumed, while parameters
  // are kept in the coroutine's frame.
  probe.StartCoroutine([](std::vector<std::string>* out) -> Routine {
    co_await engine::EndOfFrame{};
    out->push_back("EndOfFrame");
    co_await engine::NextFixedUpdate{};
    out->push_back("AfterFixed");
    co_await engine::NextFrame{};
    out->push_back("NextFrame");
  }(&log));
  Frames(1, 0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate", "EndOfFrame"}));
  log.clear();
  // The physics wait began at the end of the previous frame, so it resumes right after this
  // frame's FixedUpdate and before Update.
  Frames(1, 0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "AfterFixed", "Update", "LateUpdate"}));
  log.clear();
  // NextFrame was awaited during the previous frame's physics phase. It still skips that frame's
  // Update and resumes after this one's.
  Frames(1, 0.02);
  EXPECT_EQ(log, (std::vector<std::string>{"FixedUpdate", "Update", "NextFrame", "LateUpdate"}));
}

TEST_F(Routines, NextFrameNeverResumesInTheFrameThatAwaitedIt) {
  Host& host = Make("H").AddComponent<Host>();
  int steps = 0;
  host.StartCoroutine([](int* count) -> Routine {
    while (true) {
      ++*count;
      co_await engine::NextFrame{};
    }
  }(&steps));
  EXPECT_EQ(steps, 1) << "the first part runs at once";
  Frames(10);
  // One step at the start and one for each of ten frames.
  EXPECT_EQ(steps, 11);
}

TEST_F(Routines, DeactivationStopsRoutinesButDisablingDoesNot) {
  engine::GameObject& object = Make("H");
  Host& host = object.AddComponent<Host>();
  int ticks = 0;
  auto counter = [](int* count) -> Routine {
    while (true) {
      co_await engine::NextFrame{};
      ++*count;
    }
  };
  engine::Coroutine first = host.StartCoroutine(counter(&ticks));
  // Disabling the component leaves its routines running. Only the object's deactivation below ends
  // them, and for good.
  host.SetEnabled(false);
  Frames(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(first.running());
  object.SetActive(false);
  Frames(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(first.running());
  object.SetActive(true);
  Frames(3);
  EXPECT_EQ(ticks, 3) << "a stopped routine does not come back with its object";
}

TEST_F(Routines, StopCoroutineAndNestedRoutines) {
  Host& host = Make("H").AddComponent<Host>();
  auto inner = [](std::vector<std::string>* out) -> Routine {
    co_await engine::WaitForSeconds{0.1f};
    out->push_back("inner");
  };
  engine::Coroutine outer =
      host.StartCoroutine([](std::vector<std::string>* out, decltype(inner) child) -> Routine {
        // The outer routine stays suspended until the child finishes, so "inner" is logged first.
        // The 0.1 s wait is about 6 frames, well within the 30 run below.
        co_await child(out);
        out->push_back("outer");
      }(&log, inner));
  Frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
  EXPECT_FALSE(outer.running());

  int ticks = 0;
  engine::Coroutine looping = host.StartCoroutine([](int* count) -> Routine {
    while (true) {
      co_await engine::NextFrame{};
      ++*count;
    }
  }(&ticks));
  Frames(2);
  host.StopCoroutine(looping);
  Frames(2);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(looping.running());
}

TEST_F(Routines, WaitUntilResumesOnTheFirstFrameItsConditionHolds) {
  Host& host = Make("H").AddComponent<Host>();
  bool open = false;
  host.StartCoroutine([](bool* flag, std::vector<std::string>* out) -> Routine {
    // The predicate is held by the awaiter inside the coroutine's frame, so its captured pointer
    // stays usable between polls.
    co_await engine::WaitUntil{[flag] { return *flag; }};
    out->push_back("through");
  }(&open, &log));
  Frames(5);
  EXPECT_TRUE(log.empty());
  open = true;
  Frames(1);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(Routines, FrameDeltaIsCappedAndFixedStepsFollowScaledTime) {
  struct Steps : engine::Component {
    int count = 0;
    void FixedUpdate() override { ++count; }
  };
  Steps& steps = Make("S").AddComponent<Steps>();
  Frames(1, 0.0);
  // A 5 s frame advances scaled time by only 0.333 s, which holds 16 whole steps (0.333 / 0.02 =
  // 16.65), while the real-time clock counts the full 5 s.
  Frames(1, 5.0);
  EXPECT_NEAR(Time::deltaTime(), 0.333f, 1e-6f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0f, 1e-6f);
  EXPECT_EQ(steps.count, 16);  // floor(0.333 / 0.02)
  Time::SetTimeScale(0.5f);
  steps.count = 0;
  // At half speed a 0.04 s frame gives 0.02 s of scaled time, so ten frames make 0.2 s, or 10
  // steps. Adding the 0.013 s left from the long frame still makes only 10.
  Frames(10, 0.04);
  EXPECT_EQ(steps.count, 10);
  EXPECT_EQ(Time::frameCount(), 12);
}

}  // namespace
}  // namespace trailhead::testing
