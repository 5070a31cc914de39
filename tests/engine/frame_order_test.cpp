/*
 * Runs one fully loaded frame, records what happens in it, and holds the record against both a
 * list in the test and the numbered comment at the top of engine.h. Systems, Walker, Victim, the
 * coroutines, the worker jobs and the hooks write to one shared Recorder, each with the step
 * number it belongs to. A first frame passes unrecorded, then the work is set up, and the recorder
 * is on for the second frame alone. WrittenOrder parses the header's comment, so a change to the
 * documented order without a matching change in the engine or in this list fails the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/main_thread_dispatcher.h"
#include "platform/engine/engine.h"

namespace trailhead::testing {
namespace {
using engine::GameObject;
using engine::Routine;

// What one frame did, in order: each event names the step of the written order it belongs
// to and a phrase that the step's text must contain.
struct Event {
  int step = 0;
  std::string phrase;
  // Lets EXPECT_EQ compare the whole recorded list with the expected one.
  friend bool operator==(const Event&, const Event&) = default;
};

// Drops events while it is off, so set-up, the first frame and the teardown leave nothing in the
// list.
struct Recorder {
  bool on = false;
  std::vector<Event> events;
  void Note(int step, std::string phrase) {
    if (on) events.push_back({step, std::move(phrase)});
  }
};

// Marks the steps that the engine offers to its systems. The step numbers are written by hand and
// are checked against the header's text at the end of the test.
struct Systems : engine::FrameSystem {
  explicit Systems(Recorder& r) : recorder(r) {}
  void BeginFrame() override { recorder.Note(1, "BeginFrame"); }
  void FixedStep(float) override { recorder.Note(3, "physics step"); }
  void Render() override { recorder.Note(10, "Render"); }
  void EndFrame() override { recorder.Note(13, "EndFrame"); }
  Recorder& recorder;
};

// Walker asks for its destruction during step 4, but OnDestroy is expected in step 12, so this
// notes when the object really goes.
struct Victim : engine::Component {
  Recorder* recorder = nullptr;
  void OnDestroy() override { recorder->Note(12, "OnDestroy"); }
};

// Notes its phrase when the awaited object resumes it. The pointer and the phrase are parameters
// by value, so they live in the coroutine's own frame and outlast the call that started it.
Routine Wait(Recorder* recorder, auto wait, int step, std::string phrase) {
  co_await wait;
  recorder->Note(step, std::move(phrase));
}

// Added between two frames, so that the whole of its first frame is the frame under test.
struct Walker : engine::Component {
  Recorder* recorder = nullptr;
  GameObject* victim = nullptr;
  void Awake() override {
    RegisterInvokable("Tick", [this] { recorder->Note(6, "Delayed calls"); });
  }
  void Start() override { recorder->Note(2, "Start"); }
  void FixedUpdate() override { recorder->Note(3, "FixedUpdate"); }
  void Update() override {
    recorder->Note(4, "Update");
    // Destroy and LoadScene are both requested here, in step 4, and both take effect in step 12,
    // the destruction first.
    engine::Engine::Current()->Destroy(*victim);
    engine::Engine::Current()->LoadScene("Swapped");
  }
  void LateUpdate() override { recorder->Note(9, "LateUpdate"); }
};

// The numbered steps of the comment at the top of engine.h, continuation lines joined.
std::map<int, std::string> WrittenOrder() {
  // If the header can't be opened, the map stays empty and the caller's check for 14 steps fails.
  std::ifstream header(std::string(TRAILHEAD_SOURCE_CONTENT_DIR) +
                       "/../src/platform/engine/engine.h");
  std::map<int, std::string> steps;
  // A step is a comment line with a number, a dot and text. A comment line indented by five or
  // more spaces and not numbered continues the step before it, so a step's phrase may follow a
  // line break in the header.
  const std::regex numbered(R"(^//\s+(\d+)\.\s+(.*)$)");
  const std::regex continued(R"(^//\s{5,}(.*)$)");
  int last = 0;
  for (std::string line; std::getline(header, line);) {
    // Lines that are not comments are skipped until a step has been found; after that, the first
    // such line ends the list.
    if (line.rfind("//", 0) != 0) {
      if (!steps.empty()) break;
      continue;
    }
    std::smatch match;
    if (std::regex_match(line, match, numbered)) {
      last = std::stoi(match[1]);
      steps[last] = match[2];
    } else if (last != 0 && std::regex_match(line, match, continued)) {
      steps[last] += " " + match[1].str();
    }
  }
  return steps;
}

TEST(FrameOrder, AFrameRunsInTheWrittenOrder) {
  // Declared before the engine so that it outlives it: objects still report OnDestroy to it while
  // the engine is torn down.
  Recorder recorder;
  engine::Engine engine;
  // The recorder has no lock, and the job must show up at step 7 of this very frame, so worker
  // jobs have to run at a fixed point.
  engine.workers().SetDeterministic(true);
  Systems systems(recorder);
  engine.AddSystem(&systems);
  engine.AddCommitHook([&] { recorder.Note(14, "commit hooks"); });
  engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
  engine.RegisterScene("Swapped", {[&](engine::Scene&) { recorder.Note(12, "scene swaps"); }, {}});
  engine.LoadSceneNow("Test");
  GameObject& kept = engine.CreateObject("Kept");
  // The scene swap in step 12 would otherwise take this object along, with the dispatcher and the
  // walker on it.
  engine.DontDestroyOnLoad(kept);
  kept.AddComponent<foundation::MainThreadDispatcher>();
  // A fixed step of 0.02 s per frame: exactly one physics step in the frame under test.
  constexpr double Dt = 0.02;
  engine.Frame(Dt);

  GameObject& victim = engine.CreateObject("Victim");
  victim.AddComponent<Victim>().recorder = &recorder;
  Walker& walker = kept.AddComponent<Walker>();
  walker.recorder = &recorder;
  walker.victim = &victim;
  walker.StartCoroutine(
      Wait(&recorder, engine::NextFixedUpdate{}, 3, "routines waiting for a physics step"));
  // The three routines of step 5 are expected to resume in the order they are started here. Both
  // timed waits last 0.001 s, less than the 0.02 s frame, so they end within it.
  walker.StartCoroutine(Wait(&recorder, engine::NextFrame{}, 5, "for a frame"));
  walker.StartCoroutine(Wait(&recorder, engine::WaitForSeconds{0.001f}, 5, "for seconds"));
  walker.StartCoroutine(Wait(&recorder, engine::WaitForSecondsRealtime{0.001f}, 5, "real"));
  walker.StartCoroutine(Wait(&recorder, engine::EndOfFrame{}, 11, "end of the frame"));
  walker.Invoke("Tick", 0.0f);
  const engine::Ref<engine::Object> owner(walker);
  // One call yields two events: the job itself in step 7 and its completion, handed back to the
  // main thread, in step 8.
  engine.workers().Run([&] { recorder.Note(7, "jobs handed over so far"); }, owner,
                       [&] { recorder.Note(8, "completions"); });
  engine.workers().After(0.0, [&] { recorder.Note(7, "timers due"); });
  // Joining at once makes sure the action is queued before the frame begins.
  std::thread([&] {
    foundation::MainThreadDispatcher::Enqueue(owner, [&] { recorder.Note(8, "dispatcher drain"); });
  }).join();

  recorder.on = true;
  engine.Frame(Dt);
  recorder.on = false;

  // The dispatcher's action was queued before the job's completion.
  const std::vector<Event> expected = {
      {1, "BeginFrame"},
      {2, "Start"},
      {3, "FixedUpdate"},
      {3, "physics step"},
      {3, "routines waiting for a physics step"},
      {4, "Update"},
      {5, "for a frame"},
      {5, "for seconds"},
      {5, "real"},
      {6, "Delayed calls"},
      {7, "jobs handed over so far"},
      {7, "timers due"},
      {8, "dispatcher drain"},
      {8, "completions"},
      {9, "LateUpdate"},
      {10, "Render"},
      {11, "end of the frame"},
      {12, "OnDestroy"},
      {12, "scene swaps"},
      {13, "EndFrame"},
      {14, "commit hooks"},
  };
  EXPECT_EQ(recorder.events, expected);

  // The list above is the written one: every step is walked, in its number's order, and
  // each event is one that its step's text names.
  const std::map<int, std::string> written = WrittenOrder();
  // Stops the test here, because the checks below look steps up by number.
  ASSERT_EQ(written.size(), 14u) << "the order at the top of engine.h changed";
  EXPECT_EQ(written.rbegin()->first, 14);
  int previous = 0;
  std::map<int, int> seen;
  for (const Event& event : recorder.events) {
    // Step numbers may repeat but must not go back.
    EXPECT_GE(event.step, previous) << event.phrase;
    previous = event.step;
    ++seen[event.step];
    ASSERT_TRUE(written.contains(event.step)) << event.step;
    // Ties each event to the documentation: an event of step 3 with the phrase "physics step"
    // passes only if the header's text for step 3 contains those words.
    EXPECT_NE(written.at(event.step).find(event.phrase), std::string::npos)
        << "step " << event.step << " (" << written.at(event.step) << ") does not name \""
        << event.phrase << "\"";
  }
  // Looking up a step without events inserts a 0, so a step that is documented but was not walked
  // is reported with its text.
  for (const auto& [step, text] : written) EXPECT_GT(seen[step], 0) << "not walked: " << text;
  // The engine holds a plain pointer to this system, which is declared later and so destroyed
  // first; it must be taken out before that.
  engine.RemoveSystem(&systems);
}

}  // namespace
}  // namespace trailhead::testing
