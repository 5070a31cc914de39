/*
 * Feeds SDL events to a running engine and checks what `Input` and its state report after each
 * frame. Most tests take one path: a fixture helper queues an event, `Frames` runs the engine so
 * the input system takes it in, and the assertions then read the result. Presses, releases and
 * motion last a single frame while held keys, sticks and touches carry over, so many tests run
 * another frame and look again. Two tests need no engine: the gravity conversion is a plain
 * function, and the facade can be bound to a hand-made state.
 */
#include "platform/input/input_system.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"

namespace trailhead::input {
namespace {

// The easing tests count time in frames of this length: at 3 per second one frame moves a value by
// 0.05, so a change here shifts their expected numbers.
constexpr double Dt = 1.0 / 60.0;

// An engine with the input system as its only frame system; events go in through SDL's
// own queue, as a device's would.
class InputSystemTest : public ::testing::Test {
 protected:
  // The window is 1000 by 500 because SDL gives touches as fractions of it; unequal sides also
  // make a mix-up of width and height show in the results.
  InputSystemTest() {
    engine.RegisterScene("Test", {[](engine::Scene&) {}, {}});
    engine.LoadSceneNow("Test");
    engine.display().window = {1000, 500};
    engine.AddSystem(&input);
  }
  // The engine must let go of the system while both still exist; members are destroyed in reverse
  // order, so `input` goes before `engine`.
  ~InputSystemTest() override { engine.RemoveSystem(&input); }

  // Checked here and not in the constructor because a fatal assertion needs a function it can
  // return from; failing in `SetUp` also skips the test body.
  void SetUp() override { ASSERT_TRUE(input.sdlReady()); }

  // Events queued beforehand are taken in by the first of these frames; the rest run without new
  // ones and only let time pass.
  void Frames(int count = 1) {
    for (int i = 0; i < count; ++i) engine.Frame(Dt);
  }
  // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
  // error, so a dropped event fails too. SDL copies the event, so the local may go away.
  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  static void Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat ? 1 : 0;
    Push(event);
  }
  // The pad id does not have to belong to an opened controller. Events meant for the same pad must
  // share it, as the removal test does with 3.
  static void Axis(SDL_GameControllerAxis axis, Sint16 value, SDL_JoystickID pad = 7) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    Push(event);
  }
  // `x` and `y` run from 0 to 1 across the window, as SDL reports them, not in pixels.
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    Push(event);
  }

  // Declared before `input`, which is constructed with a reference to it.
  engine::Engine engine;
  InputSystem input{engine};
};

TEST_F(InputSystemTest, KeyPressLastsOneFrameAndHoldLastsUntilRelease) {
  Key(SDL_SCANCODE_SPACE, true);
  Frames();
  EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
  EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));
  Key(SDL_SCANCODE_SPACE, true, /*repeat=*/true);
  Frames();
  EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_SPACE)) << "a key repeat is not a press";
  EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));
  Key(SDL_SCANCODE_SPACE, false);
  Frames();
  EXPECT_TRUE(Input::GetKeyUp(SDL_SCANCODE_SPACE));
  EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_SPACE));
  Frames();
  EXPECT_FALSE(Input::GetKeyUp(SDL_SCANCODE_SPACE));
}

// Both events arrive before the frame, so the key is up before and after it. Comparing the held
// state of two frames would miss the press; both edges have to come from the events themselves.
TEST_F(InputSystemTest, PressAndReleaseInOneFrameStillCountsAsAPress) {
  Key(SDL_SCANCODE_RETURN, true);
  Key(SDL_SCANCODE_RETURN, false);
  Frames();
  EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_RETURN));
  EXPECT_TRUE(Input::GetKeyUp(SDL_SCANCODE_RETURN));
  EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_RETURN));
}

TEST_F(InputSystemTest, KeyAxesEaseTowardTheKeysAndBack) {
  Key(SDL_SCANCODE_RIGHT, true);
  Frames(10);  // 1/6 s at 3 per second
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // Thirty frames would add up to 1.5, so this also checks that the axis stops at 1.
  Frames(20);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

  // Reversing snaps through 0 rather than gliding back across it.
  Key(SDL_SCANCODE_RIGHT, false);
  Key(SDL_SCANCODE_A, true);
  Frames();
  // One frame's step of 0.05 counted from 0; gliding back from 1 would have given 0.95.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);

  Key(SDL_SCANCODE_A, false);
  Key(SDL_SCANCODE_W, true);
  // Long enough for the horizontal axis to return from -0.05 and rest at exactly 0, without
  // swinging past it, while the vertical one climbs to its limit.
  Frames(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);

  Key(SDL_SCANCODE_DOWN, true);  // opposite keys cancel
  Frames();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputSystemTest, MouseAxesFollowThisFramesMotion) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 200;
  // The motion is scaled by 0.1, so 10 becomes 1. SDL counts y downward, so -20 is a move up and
  // reads as +2.
  motion.motion.xrel = 10;
  motion.motion.yrel = -20;
  Push(motion);
  Frames();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(300, 200));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.0f) << "up is positive";
  // With no new motion event the delta must fall back to 0 instead of keeping its last value.
  Frames();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Unknown"), 0.0f);
}

// The headless harness and tests write the state between frames instead of sending events.
TEST_F(InputSystemTest, KeysAndPointerWrittenDirectlyGetTheirEdgesAndMotionNextFrame) {
  // A reference to the live state, so the writes below reach the input system and later reads see
  // each new frame.
  InputState& state = Input::state();
  state.held[SDL_SCANCODE_M] = true;
  state.pointer = {120.0f, 80.0f};
  Frames();
  EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_M));
  // The pointer started at the origin, so its first move equals its new position.
  EXPECT_EQ(state.pointerDelta, glm::vec2(120.0f, 80.0f));
  Frames();
  EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_M));
  EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_M));
  EXPECT_EQ(state.pointerDelta, glm::vec2(0.0f));
  state.held[SDL_SCANCODE_M] = false;
  Frames();
  EXPECT_TRUE(Input::GetKeyUp(SDL_SCANCODE_M));
  Frames();
  EXPECT_FALSE(Input::GetKeyUp(SDL_SCANCODE_M));
}

TEST_F(InputSystemTest, MouseButtonsReportPressHoldAndRelease) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  // SDL numbers the right button 3, while `Input` counts left as 0 and right as 1, so the checks
  // below also cover that mapping.
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 40;
  down.button.y = 50;
  Push(down);
  Frames();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // No motion event was sent: a click alone has to move the pointer to where it happened.
  EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 50));
  Frames();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  Push(up);
  Frames();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

// No key-up event is ever pushed here. The release edge must come from the focus change, or a key
// let go in another window would stay held.
TEST_F(InputSystemTest, LosingFocusReleasesWhatWasHeld) {
  Key(SDL_SCANCODE_W, true);
  Frames();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  Frames();
  EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_W));
  EXPECT_TRUE(Input::GetKeyUp(SDL_SCANCODE_W));
}

TEST_F(InputSystemTest, GamepadSticksAndTriggersPassTheirDeadZones) {
  struct Case {
    SDL_GameControllerAxis axis;
    Sint16 value;
    float steer;
    float throttle;
    float vertical;
  };
  // The range beyond the 0.15 dead zone is stretched back to 0..1: 16384 / 32767 is about 0.5, and
  // (0.5 - 0.15) / 0.85 is about 0.41. The 3000 in the first case is about 0.09, inside the zone,
  // and gives 0. A value of -32768 lies slightly beyond -1 when divided by 32767, so it must be
  // clamped.
  const float half = (16384.0f / 32767.0f - 0.15f) / 0.85f;
  for (const Case& c : {Case{SDL_CONTROLLER_AXIS_LEFTX, 3000, 0.0f, 0.0f, 0.0f},
                        Case{SDL_CONTROLLER_AXIS_LEFTX, 16384, half, 0.0f, 0.0f},
                        Case{SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0f, 0.0f, 0.0f},
                        Case{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 0.0f, 1.0f, 1.0f},
                        Case{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0.0f, -1.0f, -1.0f},
                        Case{SDL_CONTROLLER_AXIS_LEFTY, -32768, 0.0f, 0.0f, 1.0f}}) {
    // Axis values persist between frames, so each case first centres all four; otherwise the stick
    // or trigger of the case before would add to this one. The case's own value is queued last and
    // wins.
    for (auto axis : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                      SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
      Axis(axis, 0);
    Axis(c.axis, c.value);
    Frames();
    const InputState& s = Input::state();
    EXPECT_NEAR(s.gamepadSteer, c.steer, 1e-5f) << c.axis << " " << c.value;
    EXPECT_NEAR(s.gamepadThrottle, c.throttle, 1e-5f) << c.axis << " " << c.value;
    // One frame is enough for the full value, where a key would have moved the axis by just 0.05.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.steer, 1e-5f) << "the gamepad axis is raw";
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-5f) << c.axis << " " << c.value;
  }
}

TEST_F(InputSystemTest, GamepadButtonPressLastsOneFrameAndRemovalClearsThePad) {
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.which = 3;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Push(button);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, 3);
  Frames();
  // Bound once and read after each later frame, since it refers to the live state.
  const InputState& s = Input::state();
  EXPECT_TRUE(s.gamepadButtonPressed[SDL_CONTROLLER_BUTTON_A]);
  EXPECT_TRUE(s.gamepadButtonHeld[SDL_CONTROLLER_BUTTON_A]);
  Frames();
  EXPECT_FALSE(s.gamepadButtonPressed[SDL_CONTROLLER_BUTTON_A]);
  EXPECT_TRUE(s.gamepadButtonHeld[SDL_CONTROLLER_BUTTON_A]);

  // Neither a button-up nor a centring event follows, so the removal itself must clear what this
  // pad had held.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 3;
  Push(removed);
  Frames();
  EXPECT_FALSE(s.gamepadButtonHeld[SDL_CONTROLLER_BUTTON_A]);
  EXPECT_FLOAT_EQ(s.gamepadSteer, 0.0f);
}

TEST_F(InputSystemTest, VirtualGamepadIsOpenedAndSteers) {
  // SDL's virtual joystick goes through the real device path: it is announced, opened by the input
  // system and read like hardware. The exact counts below expect that no other game controller is
  // attached.
  const int device = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  Frames();
  EXPECT_EQ(input.gamepadCount(), 1);
  // The test needs a handle of its own to set the axis. SDL counts the opens of a joystick, so
  // closing this one leaves the input system's open.
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  // Two frames leave time for SDL to turn the new value into an event and for the input system to
  // read it.
  Frames(2);
  EXPECT_FLOAT_EQ(Input::state().gamepadSteer, -1.0f);
  SDL_JoystickClose(joystick);
  SDL_JoystickDetachVirtual(device);
  Frames(2);
  EXPECT_EQ(input.gamepadCount(), 0);
  EXPECT_FLOAT_EQ(Input::state().gamepadSteer, 0.0f);
}

TEST_F(InputSystemTest, AccelerometerReadingsAreInGWithGravityDown) {
  ASSERT_FALSE(input.accelerometerFromSensor());
  SDL_Event update{};
  update.type = SDL_SENSORUPDATE;
  update.sensor.which = 42;
  // A sensor at rest reports the push against gravity in m/s², so the reading is divided by
  // standard gravity and negated: half a g on x becomes -0.5.
  update.sensor.data[0] = static_cast<float>(SDL_STANDARD_GRAVITY) * 0.5f;
  update.sensor.data[1] = static_cast<float>(SDL_STANDARD_GRAVITY);
  Push(update);
  Frames();
  EXPECT_TRUE(input.accelerometerFromSensor());
  const glm::vec3 a = Input::acceleration();
  EXPECT_NEAR(a.x, -0.5f, 1e-5f);
  EXPECT_NEAR(a.y, -1.0f, 1e-5f);
  EXPECT_NEAR(a.z, 0.0f, 1e-5f);

  Key(SDL_SCANCODE_E, true);  // the emulation stays off once a sensor has spoken
  Frames(30);
  EXPECT_NEAR(Input::acceleration().x, -0.5f, 1e-5f);
}

TEST_F(InputSystemTest, DesktopTiltEmulationFollowsQAndE) {
  const float full = std::sin(glm::radians(InputSystem::EmulatedTiltDegrees));
  EXPECT_EQ(Input::acceleration(), glm::vec3(0, -1, 0));
  Key(SDL_SCANCODE_E, true);
  Frames(5);  // 1/12 s at 3 swings per second: a quarter of the way
  EXPECT_NEAR(Input::acceleration().x,
              std::sin(glm::radians(InputSystem::EmulatedTiltDegrees * 0.25f)), 1e-4f);
  Frames(30);
  EXPECT_NEAR(Input::acceleration().x, full, 1e-5f);
  // Tilting turns the gravity vector without stretching it, so y shrinks as x grows.
  EXPECT_NEAR(glm::length(Input::acceleration()), 1.0f, 1e-5f);
  Key(SDL_SCANCODE_E, false);
  Key(SDL_SCANCODE_Q, true);
  // From full tilt one way to full tilt the other is two swings, at most 40 frames at 0.05 each.
  Frames(60);
  EXPECT_NEAR(Input::acceleration().x, -full, 1e-5f);
  Key(SDL_SCANCODE_Q, false);
  Frames(60);
  EXPECT_NEAR(Input::acceleration().x, 0.0f, 1e-5f);
}

TEST(GravityFromOrientation, PointsDownInTheScreensFrameHoweverThePhoneIsTurned) {
  const float s20 = std::sin(glm::radians(20.0f));
  const float c20 = std::cos(glm::radians(20.0f));
  struct Case {
    const char* what;
    float beta, gamma, screenAngle;
    glm::vec3 gravity;
  };
  // Angles are in degrees. With the right edge 30 down, x is sin 30 = 0.5 and z is -cos 30. The
  // screen angle turns the device's axes into the screen's, so both landscape cases steering right
  // give the same vector although their `beta` and `gamma` have opposite signs.
  const Case cases[] = {
      {"flat on a table", 0, 0, 0, {0, 0, -1}},
      {"upright in portrait", 90, 0, 0, {0, -1, 0}},
      {"flat, right edge down", 0, 30, 0, {0.5f, 0, -std::cos(glm::radians(30.0f))}},
      {"upside down in portrait", -90, 0, 180, {0, -1, 0}},
      // Landscape with the top to the left: upright, then turned as a wheel to the right and
      // to the left; x is the screen's right, which is the device's bottom edge.
      {"upright in landscape", 0, -90, 90, {0, -1, 0}},
      {"landscape, steering right", 20, -90, 90, {s20, -c20, 0}},
      {"landscape, steering left", -20, -90, 90, {-s20, -c20, 0}},
      {"landscape the other way round, steering right", -20, 90, 270, {s20, -c20, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 g = GravityFromOrientation(c.beta, c.gamma, c.screenAngle);
    EXPECT_NEAR(g.x, c.gravity.x, 1e-5f) << c.what;
    EXPECT_NEAR(g.y, c.gravity.y, 1e-5f) << c.what;
    EXPECT_NEAR(g.z, c.gravity.z, 1e-5f) << c.what;
  }
}

TEST_F(InputSystemTest, TouchesMapToWindowPixelsAndLiveThroughTheirPhases) {
  Finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f);
  Frames();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(500, 250));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // SDL's finger ids are arbitrary, so each touch gets the lowest free small number: 1001 becomes
  // 0 and 2002 becomes 1.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

  Finger(SDL_FINGERDOWN, 2002, 0.1f, 0.2f);
  Frames();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

  Finger(SDL_FINGERMOTION, 1001, 0.6f, 0.5f);
  Frames();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // A tenth of the 1000 pixel window width.
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 100.0f, 1e-3f);

  Finger(SDL_FINGERUP, 1001, 0.6f, 0.5f);
  Frames();
  // A lifted finger stays in the list for one frame so that its end can be seen, and is dropped in
  // the next.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames();
  ASSERT_EQ(Input::touchCount(), 1);
  // The remaining touch moves up to index 0 but keeps its id, so code that follows a finger must
  // go by `fingerId`, not by index.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

  Finger(SDL_FINGERDOWN, 3003, 0.9f, 0.9f);
  Frames();
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "a lifted finger's id is free again";
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range reads a default touch";
}

// Keeps just the event types, in order of arrival, so that the listener interface can be compared
// with the callback form.
struct Recorder : EventListener {
  void HandleEvent(const SDL_Event& event) override { types.push_back(event.type); }
  std::vector<Uint32> types;
};

TEST_F(InputSystemTest, ListenersSeeEveryEventUntilRemoved) {
  Recorder recorder;
  std::vector<Uint32> seen;
  const int id = input.AddListener([&seen](const SDL_Event& event) { seen.push_back(event.type); });
  input.AddListener(recorder);
  SDL_Event user{};
  // An event type that means nothing to input, to show that listeners get more than the events the
  // system handles itself.
  user.type = SDL_USEREVENT;
  Push(user);
  Key(SDL_SCANCODE_F11, true);
  Frames();
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_USEREVENT, SDL_KEYDOWN}));
  EXPECT_EQ(recorder.types, seen);

  // The id takes away the callback alone; the recorder still gets the third event.
  input.RemoveListener(id);
  Push(user);
  Frames();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(recorder.types.size(), 3u);
}

TEST_F(InputSystemTest, QuitEventAsksTheEngineToQuitUnlessTurnedOff) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  input.SetQuitOnQuitEvent(false);
  Push(quit);
  Frames();
  EXPECT_FALSE(engine.quitRequested());
  // The earlier quit event was used up in its own frame, so a second one is needed to show the
  // setting at work.
  input.SetQuitOnQuitEvent(true);
  Push(quit);
  Frames();
  EXPECT_TRUE(engine.quitRequested());
}

TEST(InputFacade, ReadsTheBoundStateAndAnIdleOneOtherwise) {
  InputState state;
  state.held[SDL_SCANCODE_D] = true;
  state.touches.push_back(Touch{});
  Input::Bind(&state);
  EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_D));
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "not smoothed yet";
  // Axes ease only when updated: 0.1 s at 3 per second gives 0.3.
  state.UpdateAxes(0.1f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-6f);
  // The binding is static and `state` is a local, so it must be undone before the test returns;
  // the facade then reads an idle state.
  Input::Bind(nullptr);
  EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_D));
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace trailhead::input
