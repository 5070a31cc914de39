#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/vehicle/vehicle_settings.h"

namespace trailhead::vehicle {

class DrivingInput;

/// What the on-screen controls ask of the car: steer −1 (left) .. 1, throttle and brake 0..1.
struct TouchOutput {
  float steer = 0.0f;
  float throttle = 0.0f;
  float brake = 0.0f;
  friend bool operator==(const TouchOutput&, const TouchOutput&) = default;
};

/// The steering wheel's furthest turn either way, degrees.
inline constexpr float WheelLockDeg = 135.0f;

/// Buttons: left and right cancel each other; each pedal is all or nothing. Any thread.
TouchOutput ButtonOutput(bool left, bool right, bool gas, bool brake);
/// The wheel's angle after the pointer moved from `from` to `to` around `centre` (window
/// pixels, y down, so that a clockwise drag on screen turns right), clamped to ±WheelLockDeg.
/// A point at the centre turns nothing. Any thread.
float DragWheelAngleDeg(float angleDeg, glm::vec2 centre, glm::vec2 from, glm::vec2 to);
/// Wheel angle (degrees, positive right) to steer −1..1. Any thread.
float WheelSteer(float angleDeg);
/// A thumb pad's offset from its centre (window pixels, y down) as axes in the unit disc, x
/// right, y up; `radius` pixels is full travel. Any thread.
glm::vec2 JoystickAxes(glm::vec2 offsetPixels, float radiusPixels);
/// Thumb pad axes plus the pedals: x steers, up adds throttle and down brake past a small
/// dead zone; the stronger of pad and pedal wins. Any thread.
TouchOutput JoystickOutput(glm::vec2 axes, bool gas, bool brake);
/// Moves `value` toward 0 by `ratePerSecond × dt`, never past it (springing back). Any thread.
float SpringToZero(float value, float ratePerSecond, float dt);

/// A UI area that is held while at least one pointer that went down on it is still down;
/// every touch counts on its own, so two thumbs on two areas both hold. Main thread only.
class HoldArea final : public engine::Component,
                       public ui::PointerDownHandler,
                       public ui::PointerUpHandler {
 public:
  /// Some pointer pressed here is still down.
  bool held() const { return !pointers_.empty(); }
  /// Lets go of every pointer (the control was hidden).
  void Release() { pointers_.clear(); }
  /// From the event system.
  void OnPointerDown(ui::PointerEventData& data) override;
  void OnPointerUp(ui::PointerEventData& data) override;
  /// Forgets the pointers while hidden, so nothing stays stuck down.
  void OnDisable() override { Release(); }

 private:
  std::vector<int> pointers_;
};

/// A UI area that reports one pointer's drag: where it is now and whether it is down. The
/// drag starts at the press (no threshold), so a wheel turns from the first pixel.
/// Main thread only.
class DragArea final : public engine::Component,
                       public ui::PointerDownHandler,
                       public ui::PointerUpHandler,
                       public ui::DragHandler {
 public:
  /// The pointer is down (pressed here).
  bool held() const { return held_; }
  /// Where it is now and where it was when last read (window pixels, y down).
  glm::vec2 position() const { return position_; }
  glm::vec2 lastRead() const { return lastRead_; }
  /// Marks the current position as read (the next move is measured from it).
  void MarkRead() { lastRead_ = position_; }
  void Release() { held_ = false; }
  /// From the event system.
  void OnPointerDown(ui::PointerEventData& data) override;
  void OnPointerUp(ui::PointerEventData& data) override;
  void OnDrag(ui::PointerEventData& data) override;
  bool useDragThreshold() const override { return false; }
  /// Lets go while hidden.
  void OnDisable() override { Release(); }

 private:
  int pointerId_ = ui::MousePointerId;
  bool held_ = false;
  glm::vec2 position_{0.0f};
  glm::vec2 lastRead_{0.0f};
};

/// The on-screen driving controls. Put it on an object under a UI canvas (it fills its
/// parent); when it wakes it builds its widgets below it — steering on the left, pedals on
/// the right, each on a solid dark backing with an outline, so that they read on snow and
/// sand as on grass, and lit up while held — and every frame it shows the
/// layout of `VehicleSettings::Shared().mobileControllerType` (a settings change shows at
/// once) and hands the result to `target` through `DrivingInput::SetTouchInput`.
/// Main thread only.
class TouchControls final : public engine::Component {
 public:
  /// The input fed each frame; empty: nothing is fed.
  engine::Ref<DrivingInput> target;
  /// How fast the wheel and the thumb pad return to centre once let go.
  float wheelReturnDegPerS = 540.0f;
  float stickReturnPerS = 8.0f;

  /// What the controls asked for in the last Update.
  const TouchOutput& output() const { return output_; }
  /// The layout shown now.
  MobileControllerType shownType() const { return shown_; }
  /// The steering wheel's angle, degrees, positive right.
  float wheelAngleDeg() const { return wheelDeg_; }

  /// Builds the widgets (engine hook, once).
  void Awake() override;
  /// Shows the chosen layout, reads the widgets and feeds the target (engine hook).
  void Update() override;
  /// Lets go of the car's touch input.
  void OnDisable() override;

 private:
  struct Pedals {
    engine::Ref<HoldArea> gas;
    engine::Ref<HoldArea> brake;
  };
  // What a held button changes: its backing fills with its accent and its icon darkens.
  struct Look {
    engine::Ref<HoldArea> area;
    engine::Ref<ui::Image> backing;
    engine::Ref<ui::Image> outline;
    std::vector<engine::Ref<ui::Image>> icon;
    engine::Ref<ui::Graphic> label;
    glm::vec4 accent{1.0f};  // the outline, and the backing while held
    glm::vec4 heldFill{1.0f};
    glm::vec4 iconColor{1.0f};
    glm::vec4 heldIconColor{1.0f};
  };
  HoldArea& HoldButton(const std::string& objectName, engine::GameObject& parent, glm::vec2 anchor,
                       glm::vec2 size, glm::vec2 offset, glm::vec4 accent);
  void ArrowIcon(Look& look, bool right);
  void PedalIcon(Look& look, const std::string& caption, glm::vec2 plate);
  void ShowHeld(Look& look);
  void BuildButtons();
  void BuildPedals();
  void BuildTilt();
  void BuildWheel();
  void BuildJoystick();
  void Show(MobileControllerType type);
  TouchOutput ReadWheel(float dt, bool gas, bool brake);
  TouchOutput ReadJoystick(float dt, bool gas, bool brake);
  void ShowTilt();

  ui::RoundedSprite disc_;
  ui::RoundedSprite rounded_;
  ui::RoundedSprite outline_;  // a rounded button's frame
  ui::RoundedSprite ring_;     // a thin circle
  ui::RoundedSprite rim_;      // the wheel's rim
  std::vector<Look> looks_;
  std::shared_ptr<const render::UiTexture> arrow_;
  engine::Ref<engine::GameObject> buttons_;
  engine::Ref<engine::GameObject> pedals_;
  engine::Ref<engine::GameObject> tilt_;
  engine::Ref<engine::GameObject> wheel_;
  engine::Ref<engine::GameObject> joystick_;
  engine::Ref<HoldArea> left_;
  engine::Ref<HoldArea> right_;
  Pedals pedalAreas_;
  engine::Ref<DragArea> wheelArea_;
  engine::Ref<engine::GameObject> wheelFace_;  // turns with the wheel
  engine::Ref<ui::Image> wheelOutline_;
  engine::Ref<DragArea> stickArea_;
  engine::Ref<ui::RectTransform> stickKnob_;
  engine::Ref<ui::RectTransform> tiltMarker_;
  MobileControllerType shown_ = MobileControllerType::TouchScreen;
  bool built_ = false;
  float wheelDeg_ = 0.0f;
  glm::vec2 stick_{0.0f};
  TouchOutput output_;
};

}  // namespace trailhead::vehicle
