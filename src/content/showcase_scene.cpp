/*
 * Builds a still display of the renderer and the UI: a 200 m valley with a lake, a road, props and
 * a parked jeep, seen by a main camera and a minimap camera. MakeTerrain produces the heights and
 * the road line together, and later steps read both, to keep props off the road, to park the jeep
 * and to draw the route. The layout comes from hashes of fixed seeds, so each build gives the same
 * one. AddCameras must run before AddMinimap, which shows the texture the second camera draws
 * into.
 */
#include "content/showcase_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/environment_setup.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "world/map_marker.h"
#include "world/water_scroller.h"

namespace trailhead::content {
namespace {

using render::Palette;
using render::Rgb;

constexpr std::uint32_t Seed = 20240611u;
constexpr int Samples = 41;   // height samples per side
constexpr float Cell = 5.0f;  // metres between samples
// 41 samples make 40 cells of 5 m, so the ground is 200 m a side.
constexpr float Extent = Cell * (Samples - 1);
constexpr float WaterLevel = 3.0f;  // metres
constexpr float RoadWidth = 6.0f;
constexpr glm::vec2 Lake{152.0f, 88.0f};  // centre of the lake's bowl, metres
constexpr float LakeRadius = 44.0f;
constexpr int WeatherLayer = 1;  // kept off the minimap

// --- Value noise: the terrain module replaces it; it only has to look like hills. ---
class ValueNoise {
 public:
  explicit ValueNoise(std::uint32_t seed) : seed_(seed) {}

  // 0 to 1, smooth between integer lattice points.
  float At(float x, float z) const {
    // Floor, not a plain cast: Fractal's offsets lead to negative coordinates, where a cast rounds
    // toward zero and would give the cells on both sides of zero the same corner.
    const float fx = std::floor(x);
    const float fz = std::floor(z);
    const auto ix = static_cast<int>(fx);
    const auto iz = static_cast<int>(fz);
    const float tx = Smooth(x - fx);
    const float tz = Smooth(z - fz);
    const float a = Lattice(ix, iz);
    const float b = Lattice(ix + 1, iz);
    const float c = Lattice(ix, iz + 1);
    const float d = Lattice(ix + 1, iz + 1);
    return std::lerp(std::lerp(a, b, tx), std::lerp(c, d, tx), tz);
  }

  // Octaves of halving amplitude, 0 to 1.
  float Fractal(float x, float z, int octaves) const {
    // Each octave adds finer detail at half the weight, and dividing by the summed weights keeps
    // the result within 0 to 1: four octaves sum to 1.875. At least one octave is needed, or this
    // divides zero by zero.
    float sum = 0.0f;
    float amplitude = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
      sum += At(x, z) * amplitude;
      total += amplitude;
      amplitude *= 0.5f;
      // A factor slightly off 2, and a shift, keep the octaves' lattice points from falling on top
      // of each other.
      x = x * 2.03f + 17.0f;
      z = z * 2.03f - 11.0f;
    }
    return sum / total;
  }

  // 0 to 1 from any two integers.
  float Lattice(int x, int z) const {
    // Hashes the seed and both coordinates. The casts to unsigned wrap negative coordinates in a
    // defined way, so they hash like any others.
    std::uint32_t h = seed_ ^ (static_cast<std::uint32_t>(x) * 0x8DA6B343u) ^
                      (static_cast<std::uint32_t>(z) * 0xD8163841u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // 24 bits are as many as a float holds exactly; both 0 and 1 can come out.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
  }

 private:
  // Flat at 0 and at 1, so neighbouring cells join without a crease.
  static float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
  std::uint32_t seed_;
};

// --- The road: a gentle S through the valley, as a dense polyline on the ground. ---
std::vector<glm::vec3> RoadCentre() {
  std::vector<glm::vec3> points;
  // The points are 2.5 m apart in Z, 77 of them from Z 4 to Z 194, with X swinging between 56 and
  // 124. Their heights stay 0 until MakeTerrain has ground to read.
  for (float z = 4.0f; z <= Extent - 4.0f; z += 2.5f) {
    points.push_back({Extent * 0.5f + 34.0f * std::sin(z / 38.0f) - 10.0f, 0.0f, z});
  }
  return points;
}

// Measures in plan only and also gives the line's height at the nearest point. With fewer than two
// points it returns 1e9 and leaves *height untouched, so callers set it beforehand.
float DistanceToPolyline(const glm::vec2& p, const std::vector<glm::vec3>& line, float* height) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const glm::vec2 a{line[i].x, line[i].z};
    const glm::vec2 b{line[i + 1].x, line[i + 1].z};
    const glm::vec2 ab = b - a;
    // The clamp keeps the nearest point on the segment rather than on its extension. Neighbouring
    // points must differ in plan, as the segment's squared length is the divisor.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    const float d = glm::length(p - (a + ab * t));
    if (d < best) {
      best = d;
      *height = std::lerp(line[i].y, line[i + 1].y, t);
    }
  }
  return best;
}

// Heights are stored row by row, with the row along Z and the column along X. The road's points
// carry their own heights, and the ground near them is graded to match.
struct Terrain {
  std::vector<float> heights;
  std::vector<glm::vec3> road;

  float SampleGrid(int column, int row) const {
    column = std::clamp(column, 0, Samples - 1);
    row = std::clamp(row, 0, Samples - 1);
    return heights[static_cast<std::size_t>(row) * Samples + column];
  }

  // Bilinear height at a world point, metres.
  float HeightAt(float x, float z) const {
    const float gx = std::clamp(x / Cell, 0.0f, static_cast<float>(Samples - 1));
    const float gz = std::clamp(z / Cell, 0.0f, static_cast<float>(Samples - 1));
    // Stops one short of the last sample so that the next one exists: at X 200 the column is 39
    // with a fraction of 1, which reads sample 40. Inside, X 12 gives column 2 and fraction 0.4.
    const int c = std::min(static_cast<int>(gx), Samples - 2);
    const int r = std::min(static_cast<int>(gz), Samples - 2);
    const float tx = gx - static_cast<float>(c);
    const float tz = gz - static_cast<float>(r);
    return std::lerp(std::lerp(SampleGrid(c, r), SampleGrid(c + 1, r), tx),
                     std::lerp(SampleGrid(c, r + 1), SampleGrid(c + 1, r + 1), tx), tz);
  }
};

Terrain MakeTerrain() {
  const ValueNoise noise(Seed);
  Terrain terrain;
  terrain.heights.resize(static_cast<std::size_t>(Samples) * Samples);
  for (int row = 0; row < Samples; ++row) {
    for (int column = 0; column < Samples; ++column) {
      const float x = static_cast<float>(column) * Cell;
      const float z = static_cast<float>(row) * Cell;
      // The power pulls middling noise down, so low ground is wide and peaks are few: noise 0.5
      // gives about 11.9 m, within a range of 4 m to 28 m.
      float h = 4.0f + 24.0f * std::pow(noise.Fractal(x / 60.0f, z / 60.0f, 4), 1.6f);
      // Hills rise toward the edges so that the valley reads as one.
      const float edge = glm::length(glm::vec2(x, z) / Extent - 0.5f) * 2.0f;
      // The edge value is 1 at the middle of a side and 1.41 at a corner, which adds 7.2 m and
      // about 13.8 m; within 55 m of the centre nothing is added.
      h += 16.0f * std::max(0.0f, edge - 0.55f);
      const float toLake = glm::length(glm::vec2(x, z) - Lake) / LakeRadius;
      // The reversed edges make the blend 0 at the lake's rim and 1 from 0.45 radii inward, where
      // the bed lies flat, 3 m under the water.
      if (toLake < 1.0f) h = std::lerp(h, WaterLevel - 3.0f, glm::smoothstep(1.0f, 0.45f, toLake));
      terrain.heights[static_cast<std::size_t>(row) * Samples + column] = h;
    }
  }
  // The road follows the ground, smoothed, and never dips under the water.
  terrain.road = RoadCentre();
  // Sampled in full before any point is changed, so each average reads the original ground and not
  // its already smoothed neighbours. It must also come before the grading below, which alters that
  // ground.
  std::vector<float> raw;
  for (const glm::vec3& p : terrain.road) raw.push_back(terrain.HeightAt(p.x, p.z));
  for (std::size_t i = 0; i < terrain.road.size(); ++i) {
    float sum = 0.0f;
    int count = 0;
    // Averages up to 13 points, about 15 m of Z to each side. At the ends the window is cut short,
    // so the first point averages 7; hence the signed index and the counted divisor.
    for (int k = -6; k <= 6; ++k) {
      const auto j = static_cast<std::ptrdiff_t>(i) + k;
      if (j < 0 || j >= static_cast<std::ptrdiff_t>(raw.size())) continue;
      sum += raw[static_cast<std::size_t>(j)];
      ++count;
    }
    // The road crosses the edge of the lake's bowl, where the average alone could drop too low;
    // this holds it at 4.2 m or more.
    terrain.road[i].y = std::max(WaterLevel + 1.2f, sum / static_cast<float>(count));
  }
  // Grade the ground under and beside the road to the road's height.
  for (int row = 0; row < Samples; ++row) {
    for (int column = 0; column < Samples; ++column) {
      const glm::vec2 p{static_cast<float>(column) * Cell, static_cast<float>(row) * Cell};
      float roadHeight = 0.0f;
      const float d = DistanceToPolyline(p, terrain.road, &roadHeight);
      // Ground within 4 m of the centre line takes the road's height, beyond 14 m it keeps its
      // own, and at 9 m it is an even mix.
      const float keep = glm::smoothstep(RoadWidth * 0.5f + 1.0f, RoadWidth * 0.5f + 11.0f, d);
      float& h = terrain.heights[static_cast<std::size_t>(row) * Samples + column];
      // The ground ends 0.25 m under the road so that it does not poke through the ribbon.
      h = std::lerp(roadHeight - 0.25f, h, keep);
    }
  }
  return terrain;
}

glm::vec4 GroundColor(const glm::vec3& position, const glm::vec3& normal, const ValueNoise& noise) {
  // One small shade step per face (its normal is shared by its corners), for the faceted look.
  const float facet =
      noise.Lattice(static_cast<int>(normal.x * 977.0f), static_cast<int>(normal.z * 977.0f)) -
      0.5f;
  glm::vec4 color;
  // The shore is tested first, so steep banks up to 0.6 m above the water are mud as well.
  if (position.y < WaterLevel + 0.6f) {
    color = Rgb(Palette::MudRoad);
  } else if (normal.y < 0.82f) {
    // Reached when the slope is steeper than about 35 degrees.
    color = glm::mix(Rgb(Palette::JungleFoliage), Rgb(Palette::DesertRock), 0.35f);
  } else {
    const float patch = noise.Fractal(position.x / 18.0f, position.z / 18.0f, 2);
    color = glm::mix(Rgb(Palette::JungleGround), Rgb(Palette::JungleGroundLight),
                     glm::smoothstep(0.35f, 0.65f, patch));
  }
  // The facet value lies between -0.5 and 0.5, so a face is at most 4 % lighter or darker than its
  // base colour.
  return glm::vec4(glm::vec3(color) * (1.0f + 0.08f * facet), 1.0f);
}

std::shared_ptr<render::Texture> RippleTexture() {
  auto texture = std::make_shared<render::Texture>();
  constexpr int Size = 64;
  texture->image.width = Size;
  texture->image.height = Size;
  texture->image.rgba.resize(Size * Size * 4);
  const glm::vec4 deep = Rgb(Palette::Water);
  const glm::vec4 ripple = Rgb(Palette::WaterRipple);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      // Wavy bands that tile across the edges.
      const float u = static_cast<float>(x) / Size * 6.2831853f;
      const float v = static_cast<float>(y) / Size * 6.2831853f;
      // The 3 and the 2 must stay whole numbers: each wave then completes full periods across the
      // image, and opposite edges match. Only crests above 0.75 show the ripple colour, which
      // makes the bands thin.
      const float wave = std::sin(v * 3.0f + std::sin(u * 2.0f) * 1.5f);
      const glm::vec4 c = glm::mix(deep, ripple, glm::smoothstep(0.75f, 0.98f, wave));
      std::uint8_t* px = &texture->image.rgba[static_cast<std::size_t>(y * Size + x) * 4];
      px[0] = static_cast<std::uint8_t>(c.r * 255.0f);
      px[1] = static_cast<std::uint8_t>(c.g * 255.0f);
      px[2] = static_cast<std::uint8_t>(c.b * 255.0f);
      px[3] = 255;
    }
  }
  return texture;
}

render::MeshRenderer& AddMesh(engine::GameObject& object, render::Mesh mesh,
                              std::shared_ptr<render::Material> material) {
  return object.AddComponent<render::MeshRenderer>(
      std::make_shared<const render::Mesh>(std::move(mesh)), std::move(material));
}

// The scale applies first, then the turn, then the move, so a scaled prop still lands exactly at
// its position.
glm::mat4 Placement(const glm::vec3& position, float yawDegrees, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = m * glm::mat4_cast(engine::EulerToQuat({0.0f, yawDegrees, 0.0f}));
  return glm::scale(m, scale);
}

// Trees and rocks, all batched into one mesh.
render::Mesh Props(const Terrain& terrain, const ValueNoise& noise) {
  const render::Mesh trunk = render::MeshBuilder::Cylinder(0.35f, 3.0f, 5, Rgb(0x5A4030));
  const render::Mesh crown = render::MeshBuilder::Cone(2.2f, 5.5f, 6, Rgb(Palette::JungleFoliage));
  const render::Mesh crownLight = render::MeshBuilder::Cone(1.7f, 4.0f, 6, Rgb(0x2F6B35));
  const render::Mesh rock = render::MeshBuilder::Sphere(1.0f, 5, 3, Rgb(Palette::DesertRock));
  render::Mesh props;
  int placed = 0;
  // Candidates near the road or the water are skipped without being counted, so the loop runs
  // until 34 are placed or 400 tries are used up.
  for (int i = 0; i < 400 && placed < 34; ++i) {
    // The lattice serves as a table of random numbers: the index picks the prop, and a different
    // second number for each property keeps position, size, turn and kind unrelated.
    const float x = 8.0f + noise.Lattice(i, 3) * (Extent - 16.0f);
    const float z = 8.0f + noise.Lattice(i, 7) * (Extent - 16.0f);
    float roadHeight = 0.0f;
    if (DistanceToPolyline({x, z}, terrain.road, &roadHeight) < RoadWidth + 4.0f) continue;
    const float y = terrain.HeightAt(x, z);
    if (y < WaterLevel + 1.0f) continue;
    const float size = 0.8f + 0.5f * noise.Lattice(i, 11);
    const float yaw = 360.0f * noise.Lattice(i, 13);
    if (noise.Lattice(i, 17) < 0.2f) {
      render::MeshBuilder::Append(
          props, rock, Placement({x, y + 0.2f, z}, yaw, glm::vec3(1.4f, 0.8f, 1.1f) * size));
    } else {
      // The height offsets grow with the size, as the meshes do, so the crown stays on its trunk:
      // at size 1.3 the trunk is placed at 1.82 m and the crown at 6.76 m.
      render::MeshBuilder::Append(props, trunk,
                                  Placement({x, y + 1.4f * size, z}, yaw, glm::vec3(size)));
      const render::Mesh& top = noise.Lattice(i, 19) < 0.5f ? crown : crownLight;
      render::MeshBuilder::Append(props, top,
                                  Placement({x, y + 5.2f * size, z}, yaw, glm::vec3(size)));
    }
    ++placed;
  }
  return props;
}

// A small jeep parked on the road, batched into one mesh.
render::Mesh Jeep() {
  render::Mesh jeep;
  const glm::mat4 id(1.0f);
  render::MeshBuilder::Append(
      jeep, render::MeshBuilder::Box({2.0f, 0.8f, 4.0f}, Rgb(Palette::PrimaryButton)),
      glm::translate(id, {0.0f, 0.9f, 0.0f}));
  render::MeshBuilder::Append(
      jeep, render::MeshBuilder::Box({1.8f, 0.7f, 1.8f}, Rgb(Palette::SecondaryButton)),
      glm::translate(id, {0.0f, 1.65f, -0.4f}));
  // A wheel's height equals its radius, 0.45 m, so the jeep's origin is at ground level. The
  // quarter turn about Z lays the cylinder's axis across the car.
  const render::Mesh wheel = render::MeshBuilder::Cylinder(0.45f, 0.4f, 8, Rgb(0x1E1E1E));
  for (const glm::vec3& at : {glm::vec3(-1.05f, 0.45f, 1.3f), glm::vec3(1.05f, 0.45f, 1.3f),
                              glm::vec3(-1.05f, 0.45f, -1.3f), glm::vec3(1.05f, 0.45f, -1.3f)}) {
    render::MeshBuilder::Append(
        jeep, wheel,
        glm::translate(id, at) * glm::mat4_cast(engine::EulerToQuat({0.0f, 0.0f, 90.0f})));
  }
  return jeep;
}

ui::Image& PlacedImage(const char* name, engine::GameObject& parent, glm::vec2 anchor,
                       glm::vec2 size, glm::vec2 offset, const glm::vec4& color) {
  ui::Image& image = ui::UiFactory::CreateImage(name, parent, size, color);
  image.gameObject().GetComponent<ui::RectTransform>()->Place(anchor, size, offset);
  return image;
}

ui::Text& PlacedText(const char* name, engine::GameObject& parent, const std::string& text,
                     float fontSize, glm::vec2 size, glm::vec2 offset) {
  ui::Text& label =
      ui::UiFactory::CreateText(name, parent, text, fontSize, ui::TextAnchor::UpperLeft);
  label.gameObject().GetComponent<ui::RectTransform>()->Place({0.0f, 1.0f}, size, offset);
  label.color = glm::vec4(1.0f);
  return label;
}

// A bar: a dark track and a partly filled image over it.
void AddBar(engine::GameObject& panel, const char* name, float offsetY, float amount,
            std::uint32_t color) {
  PlacedImage(name, panel, {0.0f, 1.0f}, {500.0f, 34.0f}, {40.0f, offsetY},
              Rgb(Palette::SecondaryButton));
  // Same rectangle as the track, so the uncovered part shows what is missing: at 0.7 the fill
  // covers 350 of the 500 units.
  ui::Image& fill =
      PlacedImage("Fill", panel, {0.0f, 1.0f}, {500.0f, 34.0f}, {40.0f, offsetY}, Rgb(color));
  fill.fillMethod = ui::FillMethod::Horizontal;
  fill.fillOrigin = ui::FillOrigin::Left;
  fill.fillAmount = amount;
}

void AddPanel(engine::GameObject& root) {
  engine::GameObject& panel = ui::UiFactory::CreateObject("Panel", root);
  panel.GetComponent<ui::RectTransform>()->Place({0.0f, 1.0f}, {580.0f, 720.0f}, {40.0f, -40.0f});
  // The ui:: prefix matters: without it this function would call itself without end.
  ui::AddPanel(panel);

  ui::Text& title = PlacedText("Title", panel, "<color=#FFC83D>Trail</color>head <b>Showcase</b>",
                               44.0f, {520.0f, 70.0f}, {40.0f, -30.0f});
  title.wrap = false;
  PlacedText("Body", panel,
             "Jungle, <color=#7FB8D9>rain</color> and fog.\n"
             "Fuel <color=#4CAF50>70 %</color>, damage <color=#E0483D>35 %</color>",
             30.0f, {520.0f, 90.0f}, {40.0f, -110.0f});
  // The amounts are repeated by hand from the percentages in the body text above; nothing links
  // them, so change both together.
  AddBar(panel, "Fuel", -220.0f, 0.7f, Palette::Success);
  AddBar(panel, "Damage", -270.0f, 0.35f, Palette::Danger);

  // A round dial: the disc sprite under a dark track, the time left filled over it.
  const ui::RoundedSprite disc = ui::MakeRoundedRectSprite(64);
  PlacedImage("Timer Track", panel, {0.0f, 1.0f}, {130.0f, 130.0f}, {40.0f, -330.0f},
              Rgb(Palette::SecondaryButton))
      .sprite = disc.texture;
  // Takes the same place and size as its track and must come after it to lie on top.
  ui::Image& timer = PlacedImage("Timer", panel, {0.0f, 1.0f}, {130.0f, 130.0f}, {40.0f, -330.0f},
                                 Rgb(Palette::CoinGold));
  timer.sprite = disc.texture;
  timer.fillMethod = ui::FillMethod::Radial360;
  timer.fillOrigin = ui::FillOrigin::Top;
  timer.fillAmount = 0.65f;
  PlacedText("Time", panel, "Time left\n<b>1:24</b>", 34.0f, {330.0f, 130.0f}, {200.0f, -345.0f});

  ui::Slider& slider = ui::UiFactory::CreateSlider("Volume", panel, {500.0f, 100.0f});
  slider.gameObject().GetComponent<ui::RectTransform>()->Place({0.0f, 1.0f}, {500.0f, 100.0f},
                                                               {40.0f, -480.0f});
  // Sets the value without raising a change event, then refreshes the slider's look directly.
  slider.SetValueWithoutNotify(0.4f);
  slider.UpdateVisuals();

  ui::Button& drive = ui::UiFactory::CreateButton("Drive", panel, "Drive", ui::ButtonStyle::Primary,
                                                  {240.0f, 120.0f});
  drive.gameObject().GetComponent<ui::RectTransform>()->Place({0.0f, 1.0f}, {240.0f, 120.0f},
                                                              {40.0f, -590.0f});
  ui::Button& locked = ui::UiFactory::CreateButton("Locked", panel, "Locked",
                                                   ui::ButtonStyle::Secondary, {240.0f, 120.0f});
  locked.gameObject().GetComponent<ui::RectTransform>()->Place({0.0f, 1.0f}, {240.0f, 120.0f},
                                                               {300.0f, -590.0f});
  // Next to the active button, this one shows the look of a button that cannot be pressed.
  locked.interactable = false;
}

void AddMinimap(engine::GameObject& root, render::Camera& camera, engine::GameObject& jeep) {
  engine::GameObject& frame = ui::UiFactory::CreateObject("Minimap", root);
  frame.GetComponent<ui::RectTransform>()->Place({1.0f, 1.0f}, {380.0f, 380.0f}, {-40.0f, -40.0f});
  ui::AddPanel(frame);
  ui::Image& map = ui::UiFactory::CreateImage("Map", frame, glm::vec2(0.0f), glm::vec4(1.0f));
  map.gameObject().GetComponent<ui::RectTransform>()->FillParent(10.0f);
  // The camera must already have its target texture, which AddCameras gives it.
  map.sprite = camera.targetTexture->uiTexture();
  ui::Image& dot = ui::UiFactory::CreateImage("Jeep Marker", map.gameObject(), {18.0f, 18.0f},
                                              Rgb(Palette::Danger));
  // The marker is a child of the map image and is given the camera that draws the map, along with
  // the jeep it is to show.
  auto& marker = dot.gameObject().AddComponent<world::MapMarker>();
  marker.camera = &camera;
  marker.target = &jeep;
}

// The main camera behind the jeep, with the weather around it, and the minimap's camera,
// which it returns.
render::Camera& AddCameras(const glm::vec3& jeepAt, const glm::vec3& ahead) {
  engine::GameObject& main = engine::GameObject::Create("Main Camera");
  main.tag = "MainCamera";
  auto& camera = main.AddComponent<render::Camera>();
  camera.fieldOfView = 60.0f;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 450.0f;
  // The direction from the point ahead back to the jeep; the two must differ, or it cannot be
  // normalized. The camera goes 11 m along it and 5.5 m up.
  const glm::vec3 back = glm::normalize(jeepAt - ahead);
  main.transform.SetPosition(jeepAt + back * 11.0f + glm::vec3(0.0f, 5.5f, 0.0f));
  main.transform.LookAt(ahead + glm::vec3(0.0f, 1.0f, 0.0f));

  // Weather rides with the main camera so that it always falls around the view.
  engine::GameObject& rain = engine::GameObject::Create("Rain", &main);
  rain.layer = WeatherLayer;
  rain.transform.SetLocalPosition({0.0f, 6.0f, 14.0f});
  rain.AddComponent<render::ParticleSystem>(render::ParticlePreset::Rain).seed = Seed;

  engine::GameObject& top = engine::GameObject::Create("Minimap Camera");
  auto& minimap = top.AddComponent<render::Camera>();
  minimap.orthographic = true;
  // Half the ground's side, with the camera over its centre, so the square texture holds the whole
  // 200 m at about 0.8 m a pixel.
  minimap.orthographicSize = Extent * 0.5f;
  minimap.nearClipPlane = 1.0f;
  minimap.farClipPlane = 300.0f;
  minimap.clearFlags = render::CameraClearFlags::SolidColor;
  minimap.backgroundColor = Rgb(Palette::UiPanel);
  // Clears only the weather layer's bit, so the rain is left out and the other layers stay as they
  // were.
  minimap.cullingMask &= ~(1u << WeatherLayer);
  minimap.depth = -1.0f;
  minimap.fog = false;
  minimap.targetTexture = std::make_shared<render::RenderTexture>(256, 256);
  const glm::vec3 centre{Extent * 0.5f, 0.0f, Extent * 0.5f};
  top.transform.SetPosition(centre + glm::vec3(0.0f, 150.0f, 0.0f));
  // Looking straight down, the usual up direction would be parallel to the view, so +Z is given
  // instead and becomes the top of the map.
  top.transform.LookAt(centre, {0.0f, 0.0f, 1.0f});
  return minimap;
}

}  // namespace

void BuildShowcaseScene(engine::Scene& /*scene*/) {
  const ValueNoise noise(Seed);
  const Terrain terrain = MakeTerrain();

  AddSkyAndSun(render::Environment::Jungle, 0.85f, glm::vec3(0.45f, -0.75f, 0.5f));

  engine::GameObject& ground = engine::GameObject::Create("Terrain");
  // The colour callback borrows the local noise, which is enough because the mesh is finished
  // before this function returns.
  AddMesh(ground,
          render::MeshBuilder::Heightfield(terrain.heights, Samples, Samples, Cell,
                                           [&noise](const glm::vec3& p, const glm::vec3& n) {
                                             return GroundColor(p, n, noise);
                                           }),
          std::make_shared<render::Material>());

  engine::GameObject& road = engine::GameObject::Create("Road");
  AddMesh(road,
          render::MeshBuilder::RoadRibbon(terrain.road, RoadWidth, Rgb(Palette::MudRoad), 0.12f),
          std::make_shared<render::Material>());

  engine::GameObject& water = engine::GameObject::Create("Water");
  auto waterMaterial = std::make_shared<render::Material>(glm::vec4(1.0f, 1.0f, 1.0f, 0.82f));
  waterMaterial->mainTexture = RippleTexture();
  waterMaterial->transparent = true;
  AddMesh(water,
          render::MeshBuilder::Plane(glm::vec2(LakeRadius * 2.0f), 8, 8, glm::vec4(1.0f),
                                     glm::vec2(5.0f)),
          waterMaterial);
  // The plane is an 88 m square over a round bowl. Its corners stay hidden because the ground
  // outside the bowl is never below 3.95 m, while the water lies at 3 m.
  water.transform.SetPosition({Lake.x, WaterLevel, Lake.y});
  // Shares the material that the mesh draws with, so what the scroller changes is seen on the
  // water.
  water.AddComponent<world::WaterScroller>().material = waterMaterial;

  engine::GameObject& props = engine::GameObject::Create("Props");
  AddMesh(props, Props(terrain, noise), std::make_shared<render::Material>());

  // Indices into the road's 77 points: the jeep is at point 10 and looks toward point 22. Neither
  // is checked, so a shorter road needs smaller numbers.
  const std::size_t jeepIndex = 10;
  const glm::vec3 jeepAt = terrain.road[jeepIndex] + glm::vec3(0.0f, 0.12f, 0.0f);
  const glm::vec3 ahead = terrain.road[jeepIndex + 12];
  engine::GameObject& jeep = engine::GameObject::Create("Jeep");
  AddMesh(jeep, Jeep(), std::make_shared<render::Material>());
  jeep.transform.SetPosition(jeepAt);
  // The target takes the jeep's own height, so the jeep turns toward the road ahead but stays
  // level.
  jeep.transform.LookAt(glm::vec3(ahead.x, jeepAt.y, ahead.z));

  // The route ahead, hovering over the road like a navigation line.
  engine::GameObject& route = engine::GameObject::Create("Route Line");
  auto& line = route.AddComponent<render::LineRenderer>();
  // Starts two points past the jeep, 5 m on in Z, and stops after point 69 or at the road's end if
  // that comes first.
  for (std::size_t i = jeepIndex + 2; i < std::min(terrain.road.size(), jeepIndex + 60); ++i)
    line.points.push_back(terrain.road[i] + glm::vec3(0.0f, 0.9f, 0.0f));
  line.width = 0.35f;
  line.color = Rgb(Palette::CoinGold);

  // The jeep's place must be known by now, as the main camera is set from it.
  render::Camera& minimap = AddCameras(jeepAt, ahead);
  ui::Canvas& canvas = ui::UiFactory::CreateCanvas("Showcase UI");
  AddMinimap(canvas.gameObject(), minimap, jeep);
  AddPanel(canvas.gameObject());
}

}  // namespace trailhead::content
