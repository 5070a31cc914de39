#include "platform/vehicle/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/palette.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "platform/vehicle/driving_input.h"

namespace trailhead::vehicle {
namespace {

using render::Palette;
using render::Rgb;

constexpr float DegPerRad = 57.2957795f;
constexpr float StickDeadZone = 0.25f;  // of full travel, so steering alone does not drive
// Translucent enough that the road shows through, opaque enough to find with a thumb.
constexpr float IdleAlpha = 0.45f;
constexpr float HeldAlpha = 0.8f;
constexpr float Margin = 48.0f;  // canvas units from the screen's edges

glm::vec4 Translucent(std::uint32_t hex, float alpha) {
  glm::vec4 color = Rgb(hex);
  color.a = alpha;
  return color;
}

ui::Image& PlacedImage(const std::string& name, engine::GameObject& parent, glm::vec2 anchor,
                       glm::vec2 size, glm::vec2 offset, const glm::vec4& color) {
  ui::Image& image = ui::UiFactory::CreateImage(name, parent, size, color);
  image.gameObject().GetComponent<ui::RectTransform>()->Place(anchor, size, offset);
  return image;
}

void Label(engine::GameObject& parent, const std::string& text, float fontSize) {
  ui::Text& label = ui::UiFactory::CreateText("Label", parent, text, fontSize);
  label.gameObject().GetComponent<ui::RectTransform>()->FillParent();
  label.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.9f);
  label.fontStyle = ui::FontStyle::Bold;
}

HoldArea& HoldButton(const std::string& name, engine::GameObject& parent, glm::vec2 anchor,
                     glm::vec2 size, glm::vec2 offset, std::uint32_t color, const std::string& text,
                     const ui::RoundedSprite& sprite, float fontSize = 40.0f) {
  ui::Image& image = PlacedImage(name, parent, anchor, size, offset, Translucent(color, 1.0f));
  image.sprite = sprite.texture;
  image.border = sprite.border;
  image.tint.a = IdleAlpha;
  Label(image.gameObject(), text, fontSize);
  return image.gameObject().AddComponent<HoldArea>();
}

// A container that spans the whole controls area, so that each layout can be shown alone.
engine::GameObject& Group(const std::string& name, engine::GameObject& parent) {
  engine::GameObject& group = ui::UiFactory::CreateObject(name, parent);
  group.GetComponent<ui::RectTransform>()->FillParent();
  return group;
}

}  // namespace

TouchOutput ButtonOutput(bool left, bool right, bool gas, bool brake) {
  return {(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), gas ? 1.0f : 0.0f, brake ? 1.0f : 0.0f};
}

float DragWheelAngleDeg(float angleDeg, glm::vec2 centre, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 a = from - centre;
  const glm::vec2 b = to - centre;
  // Too near the hub the direction is noise; a real wheel cannot be turned there either.
  constexpr float MinRadius = 4.0f;
  if (glm::length(a) < MinRadius || glm::length(b) < MinRadius) return angleDeg;
  const float cross = a.x * b.y - a.y * b.x;
  const float turn = std::atan2(cross, glm::dot(a, b)) * DegPerRad;
  return std::clamp(angleDeg + turn, -WheelLockDeg, WheelLockDeg);
}

float WheelSteer(float angleDeg) { return std::clamp(angleDeg / WheelLockDeg, -1.0f, 1.0f); }

glm::vec2 JoystickAxes(glm::vec2 offsetPixels, float radiusPixels) {
  if (radiusPixels <= 0.0f) return glm::vec2(0.0f);
  glm::vec2 axes{offsetPixels.x / radiusPixels, -offsetPixels.y / radiusPixels};
  const float length = glm::length(axes);
  return length > 1.0f ? axes / length : axes;
}

TouchOutput JoystickOutput(glm::vec2 axes, bool gas, bool brake) {
  const auto pastDeadZone = [](float v) {
    return std::clamp((v - StickDeadZone) / (1.0f - StickDeadZone), 0.0f, 1.0f);
  };
  return {std::clamp(axes.x, -1.0f, 1.0f), std::max(gas ? 1.0f : 0.0f, pastDeadZone(axes.y)),
          std::max(brake ? 1.0f : 0.0f, pastDeadZone(-axes.y))};
}

float SpringToZero(float value, float ratePerSecond, float dt) {
  const float step = ratePerSecond * dt;
  if (std::abs(value) <= step) return 0.0f;
  return value - std::copysign(step, value);
}

void HoldArea::OnPointerDown(ui::PointerEventData& data) {
  if (std::find(pointers_.begin(), pointers_.end(), data.pointerId) == pointers_.end())
    pointers_.push_back(data.pointerId);
}

void HoldArea::OnPointerUp(ui::PointerEventData& data) { std::erase(pointers_, data.pointerId); }

void DragArea::OnPointerDown(ui::PointerEventData& data) {
  if (held_) return;  // one finger turns the wheel; a second one is ignored
  held_ = true;
  pointerId_ = data.pointerId;
  position_ = lastRead_ = data.position;
}

void DragArea::OnPointerUp(ui::PointerEventData& data) {
  if (data.pointerId == pointerId_) held_ = false;
}

void DragArea::OnDrag(ui::PointerEventData& data) {
  if (held_ && data.pointerId == pointerId_) position_ = data.position;
}

void TouchControls::Awake() {
  if (built_) return;
  built_ = true;
  disc_ = ui::MakeRoundedRectSprite(64);
  rounded_ = ui::MakeRoundedRectSprite(24);
  if (auto* rect = gameObject().GetComponent<ui::RectTransform>()) rect->FillParent();
  BuildButtons();
  BuildPedals();
  BuildTilt();
  BuildWheel();
  BuildJoystick();
  Show(VehicleSettings::Shared().controllerType());
}

void TouchControls::BuildButtons() {
  engine::GameObject& group = Group("Steer Buttons", gameObject());
  buttons_ = &group;
  const glm::vec2 size{220.0f, 220.0f};
  constexpr float ArrowSize = 88.0f;
  left_ = &HoldButton("Steer Left", group, {0.0f, 0.0f}, size, {Margin, Margin},
                      Palette::SecondaryButton, "\u25C0", rounded_, ArrowSize);
  right_ = &HoldButton("Steer Right", group, {0.0f, 0.0f}, size, {Margin + 250.0f, Margin},
                       Palette::SecondaryButton, "\u25B6", rounded_, ArrowSize);
}

void TouchControls::BuildPedals() {
  engine::GameObject& group = Group("Pedals", gameObject());
  pedals_ = &group;
  pedalAreas_.gas = &HoldButton("Gas", group, {1.0f, 0.0f}, {220.0f, 300.0f}, {-Margin, Margin},
                                Palette::Success, "GAS", rounded_);
  pedalAreas_.brake = &HoldButton("Brake", group, {1.0f, 0.0f}, {220.0f, 220.0f},
                                  {-Margin - 250.0f, Margin}, Palette::Danger, "BRAKE", rounded_);
}

void TouchControls::BuildTilt() {
  engine::GameObject& group = Group("Tilt", gameObject());
  tilt_ = &group;
  // A level: a track with a marker that slides the way the phone is tilted.
  ui::Image& track = PlacedImage("Tilt Track", group, {0.0f, 0.0f}, {400.0f, 60.0f},
                                 {Margin, Margin + 40.0f}, Translucent(Palette::UiPanel, 0.6f));
  track.sprite = rounded_.texture;
  track.border = rounded_.border;
  track.raycastTarget = false;
  ui::Image& marker = PlacedImage("Tilt Marker", track.gameObject(), {0.5f, 0.5f}, {44.0f, 44.0f},
                                  {0.0f, 0.0f}, Translucent(Palette::CoinGold, 0.9f));
  marker.sprite = disc_.texture;
  marker.raycastTarget = false;
  tiltMarker_ = marker.gameObject().GetComponent<ui::RectTransform>();
  ui::Text& hint = ui::UiFactory::CreateText("Tilt Hint", group, "Tilt to steer", 30.0f);
  hint.gameObject().GetComponent<ui::RectTransform>()->Place({0.0f, 0.0f}, {400.0f, 50.0f},
                                                             {Margin, Margin + 110.0f});
  hint.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.85f);
}

void TouchControls::BuildWheel() {
  engine::GameObject& group = Group("Steering Wheel", gameObject());
  wheel_ = &group;
  ui::Image& rim = PlacedImage("Wheel", group, {0.0f, 0.0f}, {400.0f, 400.0f}, {Margin, Margin},
                               Translucent(Palette::SecondaryButton, IdleAlpha));
  rim.sprite = disc_.texture;
  ui::Image& hub = PlacedImage("Hub", rim.gameObject(), {0.5f, 0.5f}, {140.0f, 140.0f},
                               {0.0f, 0.0f}, Translucent(Palette::UiPanel, 0.5f));
  hub.sprite = disc_.texture;
  hub.raycastTarget = false;
  // The mark at the top of the wheel shows how far it is turned.
  ui::Image& knob = PlacedImage("Wheel Mark", rim.gameObject(), {0.5f, 0.5f}, {70.0f, 70.0f},
                                {0.0f, 0.0f}, Translucent(Palette::PrimaryButton, 0.85f));
  knob.sprite = disc_.texture;
  knob.raycastTarget = false;
  wheelKnob_ = knob.gameObject().GetComponent<ui::RectTransform>();
  wheelArea_ = &rim.gameObject().AddComponent<DragArea>();
}

void TouchControls::BuildJoystick() {
  engine::GameObject& group = Group("Joystick", gameObject());
  joystick_ = &group;
  ui::Image& pad = PlacedImage("Thumb Pad", group, {0.0f, 0.0f}, {360.0f, 360.0f}, {Margin, Margin},
                               Translucent(Palette::SecondaryButton, IdleAlpha));
  pad.sprite = disc_.texture;
  ui::Image& knob = PlacedImage("Thumb", pad.gameObject(), {0.5f, 0.5f}, {150.0f, 150.0f},
                                {0.0f, 0.0f}, Translucent(Palette::PrimaryButton, 0.75f));
  knob.sprite = disc_.texture;
  knob.raycastTarget = false;
  stickKnob_ = knob.gameObject().GetComponent<ui::RectTransform>();
  stickArea_ = &pad.gameObject().AddComponent<DragArea>();
}

void TouchControls::Show(MobileControllerType type) {
  shown_ = type;
  buttons_->SetActive(type == MobileControllerType::TouchScreen);
  tilt_->SetActive(type == MobileControllerType::GyroTilt);
  wheel_->SetActive(type == MobileControllerType::SteeringWheel);
  joystick_->SetActive(type == MobileControllerType::Joystick);
  pedals_->SetActive(true);
  wheelDeg_ = 0.0f;
  stick_ = glm::vec2(0.0f);
}

void TouchControls::Update() {
  if (!built_) return;
  const MobileControllerType wanted = VehicleSettings::Shared().controllerType();
  if (wanted != shown_) Show(wanted);
  const float dt = engine::Time::unscaledDeltaTime();
  const bool gas = pedalAreas_.gas && pedalAreas_.gas->held();
  const bool brake = pedalAreas_.brake && pedalAreas_.brake->held();
  switch (shown_) {
    case MobileControllerType::TouchScreen:
      output_ = ButtonOutput(left_ && left_->held(), right_ && right_->held(), gas, brake);
      break;
    case MobileControllerType::GyroTilt:
      // DrivingInput reads the accelerometer itself in this mode.
      output_ = ButtonOutput(false, false, gas, brake);
      ShowTilt();
      break;
    case MobileControllerType::SteeringWheel:
      output_ = ReadWheel(dt, gas, brake);
      break;
    case MobileControllerType::Joystick:
      output_ = ReadJoystick(dt, gas, brake);
      break;
  }
  for (HoldArea* area : {left_.get(), right_.get(), pedalAreas_.gas.get(), pedalAreas_.brake.get()})
    Tint(area);
  if (target) target->SetTouchInput(output_.steer, output_.throttle, output_.brake);
}

TouchOutput TouchControls::ReadWheel(float dt, bool gas, bool brake) {
  if (wheelArea_ && wheelArea_->held()) {
    const ui::Rect& rect = wheelArea_->gameObject().GetComponent<ui::RectTransform>()->pixelRect();
    wheelDeg_ =
        DragWheelAngleDeg(wheelDeg_, rect.center(), wheelArea_->lastRead(), wheelArea_->position());
    wheelArea_->MarkRead();
  } else {
    wheelDeg_ = SpringToZero(wheelDeg_, wheelReturnDegPerS, dt);
  }
  const float radius = 165.0f;  // canvas units: the mark rides on the rim
  const float a = wheelDeg_ / DegPerRad;
  wheelKnob_->anchoredPosition = {radius * std::sin(a), radius * std::cos(a)};
  TouchOutput out = ButtonOutput(false, false, gas, brake);
  out.steer = WheelSteer(wheelDeg_);
  return out;
}

TouchOutput TouchControls::ReadJoystick(float dt, bool gas, bool brake) {
  auto* rect = stickArea_ ? stickArea_->gameObject().GetComponent<ui::RectTransform>() : nullptr;
  if (rect != nullptr && stickArea_->held()) {
    const ui::Rect& pixels = rect->pixelRect();
    stick_ = JoystickAxes(stickArea_->position() - pixels.center(), pixels.width * 0.5f);
  } else {
    const float length = glm::length(stick_);
    const float shorter = SpringToZero(length, stickReturnPerS, dt);
    stick_ = length > 0.0f ? stick_ * (shorter / length) : glm::vec2(0.0f);
  }
  if (rect != nullptr) {
    const float travel = rect->sizeDelta.x * 0.5f - 60.0f;  // the thumb stays on the pad
    stickKnob_->anchoredPosition = stick_ * travel;
  }
  return JoystickOutput(stick_, gas, brake);
}

void TouchControls::ShowTilt() {
  const VehicleSettings& settings = VehicleSettings::Shared();
  const float steer =
      std::clamp(input::Input::acceleration().x * settings.gyroSensitivity, -1.0f, 1.0f);
  tiltMarker_->anchoredPosition = {steer * 170.0f, 0.0f};
}

void TouchControls::Tint(HoldArea* area) {
  if (area == nullptr) return;
  if (auto* image = area->gameObject().GetComponent<ui::Image>())
    image->tint.a = area->held() ? HeldAlpha : IdleAlpha;
}

void TouchControls::OnDisable() {
  output_ = {};
  if (target) target->ClearTouchInput();
}

}  // namespace trailhead::vehicle
