/*
 * Builds the on-screen driving controls and turns touches on them into steer, throttle and brake.
 * Awake makes the shared sprites, builds one group per steering layout plus the pedals, and shows
 * the layout chosen in the settings. HoldArea and DragArea only record what the fingers do; Update
 * polls them each frame, converts their state with the free functions, refreshes the visuals and
 * passes the result to the target. The wheel angle and stick deflection persist between frames so
 * that they can spring back after release.
 */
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
// Solid enough to read over white snow and pale sand; the road still shows at the edges.
constexpr float BackingAlpha = 0.88f;
constexpr float HeldScale = 0.94f;  // a held button sinks a little under the thumb
constexpr float Margin = 48.0f;     // canvas units from the safe area's edges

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

// A picture part: drawn, never hit (the button under it takes the touch).
ui::Image& Part(const std::string& name, engine::GameObject& parent, glm::vec2 size,
                glm::vec2 offset, const glm::vec4& color, const ui::RoundedSprite* sprite = nullptr,
                bool sliced = true) {
  ui::Image& image = PlacedImage(name, parent, {0.5f, 0.5f}, size, offset, color);
  image.raycastTarget = false;
  if (sprite != nullptr) {
    image.sprite = sprite->texture;
    if (sliced) image.border = sprite->border;
  }
  return image;
}

// Fills the parent, less the inset on its sides, and takes no touches, so the control underneath
// still receives them.
ui::Image& Stretched(const std::string& name, engine::GameObject& parent, const glm::vec4& color,
                     const ui::RoundedSprite& sprite, bool sliced, float inset = 0.0f) {
  ui::Image& image = ui::UiFactory::CreateImage(name, parent, glm::vec2(0.0f), color);
  image.gameObject().GetComponent<ui::RectTransform>()->FillParent(inset);
  image.raycastTarget = false;
  image.sprite = sprite.texture;
  if (sliced) image.border = sprite.border;
  return image;
}

ui::Text& Caption(engine::GameObject& parent, const std::string& text, float fontSize,
                  glm::vec2 size, glm::vec2 offset) {
  ui::Text& label = ui::UiFactory::CreateText("Label", parent, text, fontSize);
  label.gameObject().GetComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, size, offset);
  label.color = Rgb(0xFFFFFF);
  label.fontStyle = ui::FontStyle::Bold;
  label.raycastTarget = false;
  return label;
}

// A container that spans the whole controls area, so that each layout can be shown alone.
engine::GameObject& Group(const std::string& name, engine::GameObject& parent) {
  engine::GameObject& group = ui::UiFactory::CreateObject(name, parent);
  group.GetComponent<ui::RectTransform>()->FillParent();
  return group;
}

}  // namespace

// Left and right held together cancel to a steer of 0. Gas and brake are passed on separately even
// when both are held.
TouchOutput ButtonOutput(bool left, bool right, bool gas, bool brake) {
  return {(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), gas ? 1.0f : 0.0f, brake ? 1.0f : 0.0f};
}

// Adds the signed angle the finger swept around the hub. Pixel y grows downwards, so a positive
// cross product is a clockwise turn, to the right: from (0, -100) to (100, 0) about the centre
// gives a cross of 10000 and a dot of 0, hence +90°.
float DragWheelAngleDeg(float angleDeg, glm::vec2 centre, glm::vec2 from, glm::vec2 to) {
  const glm::vec2 a = from - centre;
  const glm::vec2 b = to - centre;
  // Too near the hub the direction is noise; a real wheel cannot be turned there either.
  constexpr float MinRadius = 4.0f;
  if (glm::length(a) < MinRadius || glm::length(b) < MinRadius) return angleDeg;
  const float cross = a.x * b.y - a.y * b.x;
  const float turn = std::atan2(cross, glm::dot(a, b)) * DegPerRad;
  // Turning past the lock is discarded rather than stored, so the wheel answers at once when the
  // finger reverses.
  return std::clamp(angleDeg + turn, -WheelLockDeg, WheelLockDeg);
}

float WheelSteer(float angleDeg) { return std::clamp(angleDeg / WheelLockDeg, -1.0f, 1.0f); }

// Flips y so that up is positive, and limits the length to 1 while keeping the direction. With a
// radius of 180, an offset of (90, 0) gives (0.5, 0), and (180, -180) gives about (0.71, 0.71)
// instead of (1, 1).
glm::vec2 JoystickAxes(glm::vec2 offsetPixels, float radiusPixels) {
  if (radiusPixels <= 0.0f) return glm::vec2(0.0f);
  glm::vec2 axes{offsetPixels.x / radiusPixels, -offsetPixels.y / radiusPixels};
  const float length = glm::length(axes);
  return length > 1.0f ? axes / length : axes;
}

TouchOutput JoystickOutput(glm::vec2 axes, bool gas, bool brake) {
  // Rescales what lies beyond the dead zone so that output starts from 0 without a jump: 0.25
  // gives 0, 0.625 gives 0.5 and 1 gives 1. Negative values clamp to 0, so one vertical axis can
  // feed both throttle and brake.
  const auto pastDeadZone = [](float v) {
    return std::clamp((v - StickDeadZone) / (1.0f - StickDeadZone), 0.0f, 1.0f);
  };
  // Steer has no dead zone. A pedal button and the stick do not add up; the larger one counts.
  return {std::clamp(axes.x, -1.0f, 1.0f), std::max(gas ? 1.0f : 0.0f, pastDeadZone(axes.y)),
          std::max(brake ? 1.0f : 0.0f, pastDeadZone(-axes.y))};
}

// Moves the value towards zero by at most one step and never past it. At 360 per second and dt
// 0.05 the step is 18, so -30 becomes -12 and then 0.
float SpringToZero(float value, float ratePerSecond, float dt) {
  const float step = ratePerSecond * dt;
  if (std::abs(value) <= step) return 0.0f;
  return value - std::copysign(step, value);
}

// Each finger's id is stored once, however often it is reported down. With two fingers on one
// button, lifting one leaves the other in the list.
void HoldArea::OnPointerDown(ui::PointerEventData& data) {
  if (std::find(pointers_.begin(), pointers_.end(), data.pointerId) == pointers_.end())
    pointers_.push_back(data.pointerId);
}

void HoldArea::OnPointerUp(ui::PointerEventData& data) { std::erase(pointers_, data.pointerId); }

void DragArea::OnPointerDown(ui::PointerEventData& data) {
  if (held_) return;  // one finger turns the wheel; a second one is ignored
  held_ = true;
  pointerId_ = data.pointerId;
  // Both positions start at the touch point, so the first read measures no movement and the wheel
  // does not jump to the finger.
  position_ = lastRead_ = data.position;
}

void DragArea::OnPointerUp(ui::PointerEventData& data) {
  // Lifting an ignored second finger must not release the drag that the first one owns.
  if (data.pointerId == pointerId_) held_ = false;
}

void DragArea::OnDrag(ui::PointerEventData& data) {
  if (held_ && data.pointerId == pointerId_) position_ = data.position;
}

// Order matters here: the builders take textures and borders from the sprites, and Show needs the
// group pointers that the builders set. The built_ flag keeps a second call from creating
// everything twice.
void TouchControls::Awake() {
  if (built_) return;
  built_ = true;
  disc_ = ui::MakeRoundedRectSprite(64);
  rounded_ = ui::MakeRoundedRectSprite(24);
  outline_ = ui::MakeRoundedOutlineSprite(24, 5);
  ring_ = ui::MakeRoundedOutlineSprite(64, 5);
  rim_ = ui::MakeRoundedOutlineSprite(64, 15);
  if (auto* rect = gameObject().GetComponent<ui::RectTransform>()) rect->FillParent();
  BuildButtons();
  BuildPedals();
  BuildTilt();
  BuildWheel();
  BuildJoystick();
  Show(VehicleSettings::Shared().controllerType());
}

// Creates a button with its outline and touch area and appends its Look to looks_. Callers add the
// icon through looks_.back() straight afterwards, before another button is appended. The returned
// reference is to the component on the button's object, not into looks_, so it does not depend on
// that vector's storage.
HoldArea& TouchControls::HoldButton(const std::string& objectName, engine::GameObject& parent,
                                    glm::vec2 anchor, glm::vec2 size, glm::vec2 offset,
                                    glm::vec4 accent) {
  ui::Image& backing = PlacedImage(objectName, parent, anchor, size, offset,
                                   Translucent(Palette::UiPanel, BackingAlpha));
  backing.sprite = rounded_.texture;
  backing.border = rounded_.border;
  Look look;
  look.backing = &backing;
  look.outline = &Stretched("Outline", backing.gameObject(), accent, outline_, true);
  look.accent = accent;
  look.heldFill = accent;
  look.area = &backing.gameObject().AddComponent<HoldArea>();
  looks_.push_back(std::move(look));
  return *looks_.back().area;
}

namespace {

// A solid triangle pointing right, anti-aliased; the left arrow is the same turned round.
std::shared_ptr<const render::UiTexture> ArrowTexture() {
  constexpr int Side = 96;
  auto texture = std::make_shared<render::UiTexture>();
  texture->image.width = Side;
  texture->image.height = Side;
  // All pixels start as opaque white; the loop below rewrites only the alpha byte, which carries
  // the triangle's shape.
  texture->image.rgba.assign(static_cast<std::size_t>(Side * Side * 4), 255);
  const glm::vec2 tip(Side - 6.0f, Side * 0.5f);
  const glm::vec2 top(10.0f, 6.0f);
  const glm::vec2 bottom(10.0f, Side - 6.0f);
  // Signed distance to each edge, inside positive; coverage from the nearest one.
  const auto edge = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    const glm::vec2 d = glm::normalize(b - a);
    return (p - a).x * d.y - (p - a).y * d.x;
  };
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // The smallest of the three distances belongs to the nearest edge. A pixel centre exactly on
      // an edge has 0, which becomes a coverage of 0.5 and an alpha of 128; half a pixel further
      // in it is fully opaque.
      const float inside =
          std::min({edge(top, tip, p) * -1.0f, edge(tip, bottom, p) * -1.0f, p.x - top.x});
      texture->image.rgba[static_cast<std::size_t>((y * Side + x) * 4 + 3)] =
          static_cast<std::uint8_t>(std::lround(std::clamp(inside + 0.5f, 0.0f, 1.0f) * 255.0f));
    }
  }
  return texture;
}

}  // namespace

void TouchControls::ArrowIcon(Look& look, bool right) {
  // The texture is made on first use and shared by both arrows.
  if (!arrow_) arrow_ = ArrowTexture();
  ui::Image& icon = Part("Arrow", look.backing->gameObject(), {104.0f, 104.0f},
                         {right ? 6.0f : -6.0f, 0.0f}, glm::vec4(1.0f));
  icon.sprite = arrow_;
  // The triangle is symmetric about its horizontal middle line, so half a turn looks the same as a
  // mirror image.
  if (!right)
    icon.gameObject().transform.SetLocalRotation(engine::EulerToQuat({0.0f, 0.0f, 180.0f}));
  look.icon.emplace_back(&icon);
  look.iconColor = glm::vec4(1.0f);
  // White arrows on a white backing would vanish: a held arrow button lights up orange.
  look.heldFill = Rgb(Palette::PrimaryButton);
  look.heldIconColor = Rgb(Palette::UiPanel);
}

// A pedal: a ridged plate above the pedal's name.
void TouchControls::PedalIcon(Look& look, const std::string& caption, glm::vec2 plate) {
  engine::GameObject& backing = look.backing->gameObject();
  // Reads back the button height that HoldButton placed, so the caption sits 36 units above the
  // bottom edge whatever the height: at -114 from the centre for a height of 300, and at -74 for
  // 220.
  const float height = backing.GetComponent<ui::RectTransform>()->sizeDelta.y;
  const float plateY = 26.0f;
  ui::Image& face = Part("Pedal", backing, plate, {0.0f, plateY}, look.accent, &rounded_);
  look.icon.emplace_back(&face);
  // The 180-unit gas plate gets 4 ridges and the 104-unit brake plate 3.
  const int ridges = plate.y > 140.0f ? 4 : 3;
  for (int i = 0; i < ridges; ++i) {
    // Centres the ridges on the plate with even spacing. For a plate height of 180 and 4 ridges
    // the spacing is 40, which puts them at -60, -20, 20 and 60.
    const float y = (static_cast<float>(i) - (ridges - 1) * 0.5f) * (plate.y / (ridges + 0.5f));
    Part("Ridge", face.gameObject(), {plate.x - 28.0f, 9.0f}, {0.0f, y},
         Translucent(Palette::UiPanel, 0.75f), &rounded_, false);
  }
  // Only the plate is in look.icon, so the ridges keep their colour. A held button is filled with
  // the accent colour, and the plate turns white to stay visible on it.
  look.iconColor = look.accent;
  look.heldIconColor = Rgb(0xFFFFFF);
  look.label = &Caption(backing, caption, 36.0f, {200.0f, 46.0f}, {0.0f, -height * 0.5f + 36.0f});
}

void TouchControls::BuildButtons() {
  engine::GameObject& group = Group("Steer Buttons", gameObject());
  buttons_ = &group;
  const glm::vec2 size{220.0f, 220.0f};
  const glm::vec4 white = Rgb(0xFFFFFF);
  left_ = &HoldButton("Steer Left", group, {0.0f, 0.0f}, size, {Margin, Margin}, white);
  ArrowIcon(looks_.back(), false);
  // The step of 250 less the button width of 220 leaves a gap of 30 units between the two buttons.
  right_ = &HoldButton("Steer Right", group, {0.0f, 0.0f}, size, {Margin + 250.0f, Margin}, white);
  ArrowIcon(looks_.back(), true);
}

void TouchControls::BuildPedals() {
  engine::GameObject& group = Group("Pedals", gameObject());
  pedals_ = &group;
  pedalAreas_.gas = &HoldButton("Gas", group, {1.0f, 0.0f}, {220.0f, 300.0f}, {-Margin, Margin},
                                Rgb(Palette::Success));
  PedalIcon(looks_.back(), "GAS", {96.0f, 180.0f});
  // Anchored to the right edge, so offsets run to the left; the brake sits beside the gas pedal,
  // again with a gap of 30 units.
  pedalAreas_.brake = &HoldButton("Brake", group, {1.0f, 0.0f}, {220.0f, 220.0f},
                                  {-Margin - 250.0f, Margin}, Rgb(Palette::Danger));
  PedalIcon(looks_.back(), "BRAKE", {132.0f, 104.0f});
}

void TouchControls::BuildTilt() {
  engine::GameObject& group = Group("Tilt", gameObject());
  tilt_ = &group;
  // A level: a track with a marker that slides the way the phone is tilted.
  ui::Image& track = PlacedImage("Tilt Track", group, {0.0f, 0.0f}, {440.0f, 150.0f},
                                 {Margin, Margin}, Translucent(Palette::UiPanel, BackingAlpha));
  track.sprite = rounded_.texture;
  track.border = rounded_.border;
  track.raycastTarget = false;
  Stretched("Outline", track.gameObject(), Rgb(0xFFFFFF), outline_, true);
  Part("Groove", track.gameObject(), {380.0f, 14.0f}, {0.0f, -38.0f},
       Translucent(Palette::SecondaryButton, 1.0f), &rounded_, false);
  Part("Centre", track.gameObject(), {6.0f, 34.0f}, {0.0f, -38.0f}, Rgb(0xFFFFFF));
  ui::Image& marker = Part("Tilt Marker", track.gameObject(), {48.0f, 48.0f}, {0.0f, -38.0f},
                           Rgb(Palette::CoinGold), &disc_, false);
  // ShowTilt moves this marker every frame while the tilt layout is shown. The layout has no touch
  // area of its own.
  tiltMarker_ = marker.gameObject().GetComponent<ui::RectTransform>();
  ui::Text& hint =
      Caption(track.gameObject(), "Tilt to steer", 32.0f, {400.0f, 50.0f}, {0.0f, 34.0f});
  hint.gameObject().name = "Tilt Hint";
}

void TouchControls::BuildWheel() {
  engine::GameObject& group = Group("Steering Wheel", gameObject());
  wheel_ = &group;
  const glm::vec2 size{400.0f, 400.0f};
  ui::Image& area = PlacedImage("Wheel", group, {0.0f, 0.0f}, size, {Margin, Margin},
                                Translucent(Palette::UiPanel, 0.55f));
  area.sprite = disc_.texture;
  // The drag area sits on the unrotated backing, and the parts of the face take no touches, so a
  // finger anywhere on the face reaches this component.
  wheelArea_ = &area.gameObject().AddComponent<DragArea>();
  // The face turns about the wheel's centre; the touch area under it stays put.
  engine::GameObject& face = ui::UiFactory::CreateObject("Wheel Face", area.gameObject());
  face.GetComponent<ui::RectTransform>()->FillParent();
  wheelFace_ = &face;
  const glm::vec4 grip = Rgb(0x1B242D);
  const glm::vec4 spoke = Rgb(Palette::SecondaryButton);
  Part("Spokes", face, {330.0f, 40.0f}, {0.0f, 0.0f}, spoke, &rounded_, false);
  Part("Lower Spoke", face, {40.0f, 170.0f}, {0.0f, -85.0f}, spoke, &rounded_, false);
  Stretched("Rim", face, grip, rim_, false, 6.0f);
  wheelOutline_ = &Stretched("Rim Edge", face, Rgb(0xFFFFFF), ring_, false);
  Stretched("Rim Inner Edge", face, Translucent(0xFFFFFF, 0.6f), ring_, false, 48.0f);
  Part("Hub", face, {130.0f, 130.0f}, {0.0f, 0.0f}, grip, &disc_, false);
  Part("Hub Edge", face, {130.0f, 130.0f}, {0.0f, 0.0f}, Rgb(0xFFFFFF), &ring_, false);
  // The mark at the top of the rim shows how far the wheel is turned.
  Part("Wheel Mark", face, {34.0f, 52.0f}, {0.0f, size.y * 0.5f - 30.0f},
       Rgb(Palette::PrimaryButton), &rounded_, false);
}

void TouchControls::BuildJoystick() {
  engine::GameObject& group = Group("Joystick", gameObject());
  joystick_ = &group;
  ui::Image& pad = PlacedImage("Thumb Pad", group, {0.0f, 0.0f}, {360.0f, 360.0f}, {Margin, Margin},
                               Translucent(Palette::UiPanel, 0.75f));
  pad.sprite = disc_.texture;
  Stretched("Pad Edge", pad.gameObject(), Rgb(0xFFFFFF), ring_, false);
  // The thumb is a picture only. The pad beneath takes the touch, so the stick can be grabbed
  // anywhere on the pad, not just on the thumb.
  ui::Image& knob = Part("Thumb", pad.gameObject(), {150.0f, 150.0f}, {0.0f, 0.0f},
                         Rgb(Palette::PrimaryButton), &disc_, false);
  Part("Thumb Edge", knob.gameObject(), {150.0f, 150.0f}, {0.0f, 0.0f}, Rgb(0xFFFFFF), &ring_,
       false);
  stickKnob_ = knob.gameObject().GetComponent<ui::RectTransform>();
  stickArea_ = &pad.gameObject().AddComponent<DragArea>();
}

// Switches to one steering layout and keeps the pedals in all of them. Clearing the angle and the
// stick stops a deflection left in one layout from coming back when it is shown again.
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
  // The setting is polled each frame, so a change made while driving takes effect without any
  // notification.
  if (wanted != shown_) Show(wanted);
  const float dt = engine::Time::unscaledDeltaTime();
  const bool gas = pedalAreas_.gas && pedalAreas_.gas->held();
  const bool brake = pedalAreas_.brake && pedalAreas_.brake->held();
  switch (shown_) {
    case MobileControllerType::TouchScreen:
      output_ = ButtonOutput(left_ && left_->held(), right_ && right_->held(), gas, brake);
      break;
    // With a touch steer of 0, the tilt value can win in DrivingInput's choice of the strongest
    // source.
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
  for (Look& look : looks_) ShowHeld(look);
  // The handbrake argument is left at its default, so each frame this also sets the touch
  // handbrake to false.
  if (target) target->SetTouchInput(output_.steer, output_.throttle, output_.brake);
}

// While held, adds the turn since the last read to the angle; otherwise lets the wheel spring back
// to the centre. The angle builds up over frames, because a single pair of positions can only tell
// a turn of up to half a circle.
TouchOutput TouchControls::ReadWheel(float dt, bool gas, bool brake) {
  if (wheelArea_ && wheelArea_->held()) {
    const ui::Rect& rect = wheelArea_->gameObject().GetComponent<ui::RectTransform>()->pixelRect();
    wheelDeg_ =
        DragWheelAngleDeg(wheelDeg_, rect.center(), wheelArea_->lastRead(), wheelArea_->position());
    wheelArea_->MarkRead();
  } else {
    wheelDeg_ = SpringToZero(wheelDeg_, wheelReturnDegPerS, dt);
  }
  // A positive turn about the view axis is counter-clockwise on screen; right is clockwise.
  wheelFace_->transform.SetLocalRotation(engine::EulerToQuat({0.0f, 0.0f, -wheelDeg_}));
  wheelOutline_->color =
      wheelArea_ && wheelArea_->held() ? Rgb(Palette::PrimaryButton) : Rgb(0xFFFFFF);
  // Borrows the pedal mapping with a neutral steer, then fills in the wheel's own steer.
  TouchOutput out = ButtonOutput(false, false, gas, brake);
  out.steer = WheelSteer(wheelDeg_);
  return out;
}

// While held, the stick follows the finger's offset from the pad's centre, with half the pad's
// width as full deflection. After release it shrinks back to zero.
TouchOutput TouchControls::ReadJoystick(float dt, bool gas, bool brake) {
  auto* rect = stickArea_ ? stickArea_->gameObject().GetComponent<ui::RectTransform>() : nullptr;
  if (rect != nullptr && stickArea_->held()) {
    const ui::Rect& pixels = rect->pixelRect();
    stick_ = JoystickAxes(stickArea_->position() - pixels.center(), pixels.width * 0.5f);
  } else {
    const float length = glm::length(stick_);
    const float shorter = SpringToZero(length, stickReturnPerS, dt);
    // Scaling by the ratio of lengths brings the stick back in a straight line: (0.6, 0.8)
    // shortened from 1 to 0.6 becomes (0.36, 0.48). The check avoids dividing by zero once it is
    // centred.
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
  // Uses the same scale and clamp as DrivingInput::TiltSteer, without its dead zone. Full steer
  // moves the marker 170 units from the centre.
  const float steer =
      std::clamp(input::Input::acceleration().x * settings.gyroSensitivity, -1.0f, 1.0f);
  tiltMarker_->anchoredPosition.x = steer * 170.0f;
}

// Restyles a button from its current state on every call instead of tracking changes, so both the
// held and the released look must set every property touched here.
void TouchControls::ShowHeld(Look& look) {
  if (!look.area || !look.backing) return;
  const bool held = look.area->held();
  look.backing->color = held ? look.heldFill : Translucent(Palette::UiPanel, BackingAlpha);
  if (look.outline) look.outline->color = held ? Rgb(0xFFFFFF) : look.accent;
  const glm::vec4 icon = held ? look.heldIconColor : look.iconColor;
  for (const engine::Ref<ui::Image>& part : look.icon)
    if (part) part->color = icon;
  const float scale = held ? HeldScale : 1.0f;
  look.backing->gameObject().transform.SetLocalScale({scale, scale, 1.0f});
}

// DrivingInput keeps the touch values until they are changed, so without this a pedal held at this
// moment would stay pressed.
void TouchControls::OnDisable() {
  output_ = {};
  if (target) target->ClearTouchInput();
}

}  // namespace trailhead::vehicle
