/*
 * Builds a small 3D stage far below the scene's origin and a camera that renders it into a texture
 * for the UI. The objects made here share one layer, the only one this camera's mask admits. The
 * models hang under a turntable, and the camera's orbit is handed to that turntable so that one
 * drag can drive both. The root and each model start inactive, so showing a jeep takes activating
 * both.
 */
#include "content/menu_vehicle_display.h"

#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/menu_widgets.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "world/cam_rotate.h"

namespace trailhead::content {
namespace {

using namespace widgets;

constexpr int DisplayLayer = 9;
constexpr glm::vec3 DisplayOrigin{0.0f, -600.0f, 0.0f};
constexpr glm::ivec2 DisplayTexturePixels{960, 640};
constexpr float PlatformRadius = 3.4f;

// The jeep starts three-quarters on, nose toward the camera.
constexpr float TurntableStartDegrees = 215.0f;
constexpr float TurntableDegreesPerSecond = 18.0f;
constexpr glm::vec3 DisplayCameraOffset{0.0f, 3.4f, -10.5f};
constexpr glm::vec3 DisplayLookAt{0.0f, 0.9f, 0.0f};

GameObject& DisplayObject(const std::string& name, GameObject& parent) {
  GameObject& object = GameObject::Create(name, &parent);
  object.layer = DisplayLayer;
  return object;
}

void AddMesh(GameObject& object, render::Mesh mesh) {
  object.AddComponent<render::MeshRenderer>(std::make_shared<const render::Mesh>(std::move(mesh)),
                                            nullptr);
}

}  // namespace

VehicleDisplay BuildVehicleDisplay(const std::vector<VehicleDefinition>& definitions,
                                   std::vector<engine::Ref<GameObject>>& models) {
  auto texture =
      std::make_shared<render::RenderTexture>(DisplayTexturePixels.x, DisplayTexturePixels.y);
  GameObject& root = GameObject::Create("VehicleDisplay");
  root.layer = DisplayLayer;
  root.transform.SetPosition(DisplayOrigin);
  root.SetActive(false);

  GameObject& view = DisplayObject("VehicleDisplayCamera", root);
  auto& camera = view.AddComponent<render::Camera>();
  camera.targetTexture = texture;
  camera.clearFlags = render::CameraClearFlags::SolidColor;
  camera.backgroundColor = Rgb(0x1E2A35);
  // The layer number becomes a bit here: 1u << 9 is 512. An object left on another layer stays out
  // of the picture.
  camera.cullingMask = 1u << DisplayLayer;
  camera.fieldOfView = 34.0f;
  camera.nearClipPlane = 0.5f;
  camera.farClipPlane = 40.0f;
  camera.fog = false;
  camera.depth = -1.0f;
  view.transform.SetLocalPosition(DisplayCameraOffset);
  // LookAt gets a world point, while the focus below is placed locally. Both mean (0, -599.1, 0),
  // because the root stands at DisplayOrigin.
  view.transform.LookAt(DisplayOrigin + DisplayLookAt);
  GameObject& focus = DisplayObject("Cam Target", root);
  focus.transform.SetLocalPosition(DisplayLookAt);
  auto& orbit = view.AddComponent<world::CameraRotate>();
  orbit.targetObject = &focus;
  // Focus to camera is (0, 2.5, -10.5), about 10.8 long and pitched about 13.4 degrees, so the
  // authored view starts inside both the distance and the pitch limits.
  orbit.averageDistance = glm::length(DisplayCameraOffset - DisplayLookAt);
  orbit.minDistance = 6.0f;
  orbit.maxDistance = 16.0f;
  // Pitch from about the authored view's (never under the platform) up to the steepest view
  // that still frames the whole platform.
  orbit.yMinLimit = 12;
  orbit.yMaxLimit = 26;

  GameObject& platform = DisplayObject("Platform", root);
  render::Mesh disc = render::MeshBuilder::Cylinder(PlatformRadius, 0.3f, 40, Rgb(0x3A4855));
  // The wider cylinder is 0.22 high and 0.06 lower, so its top lies 0.10 under the disc's: it
  // shows as a coloured rim without breaking through the surface.
  render::MeshBuilder::Append(
      disc,
      render::MeshBuilder::Cylinder(PlatformRadius + 0.18f, 0.22f, 40, Rgb(Palette::PrimaryButton)),
      glm::translate(glm::mat4(1.0f), {0.0f, -0.06f, 0.0f}));
  AddMesh(platform, std::move(disc));
  // Half the disc's height of 0.3, which brings its top to y = 0, the level the wheels rest on.
  platform.transform.SetLocalPosition({0.0f, -0.15f, 0.0f});

  GameObject& spinner = DisplayObject("Turntable", root);
  spinner.transform.SetLocalRotation(engine::EulerToQuat({0.0f, TurntableStartDegrees, 0.0f}));
  auto& turntable = spinner.AddComponent<world::CamRotate>();
  turntable.target = &spinner;
  turntable.speed = TurntableDegreesPerSecond;
  // The display's drags turn the jeep as well; a drag elsewhere on the panel does not.
  turntable.orbit = &orbit;
  for (const VehicleDefinition& definition : definitions) {
    GameObject& model =
        BuildVehicleModel(definition, "Display " + definition.name, &spinner, DisplayLayer);
    // Wheels resting on the platform, the jeep centred on it.
    const vehicle::VehicleTuning& t = definition.tuning;
    // With a wheel radius of 0.4 and an axle height of 0.5 the model sinks by 0.1: the axles end
    // at 0.4 and the tyres touch y = 0.
    model.transform.SetLocalPosition({0.0f, t.wheelRadiusM - t.axleHeightM, 0.0f});
    model.SetActive(false);
    models.emplace_back(&model);
  }
  return {&root, &orbit, texture};
}

}  // namespace trailhead::content
