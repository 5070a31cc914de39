/*
 * Builds the settings card with its rows for graphics, controls and volume, and hands the parts
 * that change to the Settings object. Button clicks travel through the wiring to Settings methods,
 * while Settings shows its state through the highlight rings and the slider whose references are
 * stored at the end. Each row is given by the height of its centre line, measured down from the
 * card's top, and all three share the same left and right edges.
 */
#include "content/menu_settings_panel.h"

#include <cstddef>
#include <string>
#include <vector>

#include "platform/render/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::content {
namespace {

using namespace widgets;

constexpr glm::vec2 SettingsCardSize{1560.0f, 860.0f};
// Captions start at 70, so they end at 370 and stay 30 units clear of the controls at
// SettingsRowStart.
constexpr float SettingsCaptionWidth = 300.0f;
constexpr float SettingsRowStart = 400.0f;  // from the card's left edge

// Adds the frame that marks a button as the current choice and returns it hidden. The frame and
// its small bar are one object tree, so switching the returned object shows or hides both.
GameObject& Highlight(const std::string& name, ui::Button& button,
                      const ui::RoundedSprite& ringSprite) {
  ui::Image& ring = Shape(name, button.gameObject(), Centre, {0.0f, 0.0f}, {0.0f, 0.0f},
                          Rgb(Palette::PrimaryButton));
  // The ring takes its size from the button here; the zero size it was created with is just a
  // placeholder.
  RectOf(ring.gameObject()).FillParent(-8.0f);
  UseSprite(ring, ringSprite);
  Shape("Mark", ring.gameObject(), Bottom, {60.0f, 8.0f}, {0.0f, 18.0f},
        Rgb(Palette::PrimaryButton));
  ring.gameObject().SetActive(false);
  return ring.gameObject();
}

// Writes a row's caption. The y is the row's centre, and half a button height is added because the
// box is placed by its top edge.
void RowCaption(GameObject& card, const std::string& text, float y) {
  FittedLabel(text + " Caption", card, text, {44.0f, ui::TextAnchor::MiddleLeft, MutedText(), true},
              TopLeft, {SettingsCaptionWidth, ButtonHeight}, {70.0f, y + ButtonHeight * 0.5f});
}

// One button of a row: its object name, its visible text, the object name of its highlight, and
// the Settings method a click calls.
struct Choice {
  const char* name;
  const char* caption;
  const char* hover;
  void (frontend::Settings::*operation)();
};

// A row of choices starting `start` units from the card's left; returns the highlights.
std::vector<GameObject*> ChoiceRow(GameObject& card, const Sprites& sprites,
                                   const ui::RoundedSprite& ring, const SharedWiring& wiring,
                                   const std::vector<Choice>& choices, float start, float width,
                                   float y) {
  std::vector<GameObject*> hovers;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // Each button starts one width plus a gap of 20 after the previous one; with start 400 and
    // width 350 the row begins at 400, 770 and 1140.
    const float x = start + static_cast<float>(i) * (width + 20.0f);
    ui::Button& button = MakeButton(card, sprites,
                                    {choices[i].name,
                                     choices[i].caption,
                                     ui::ButtonStyle::Secondary,
                                     TopLeft,
                                     {width, ButtonHeight},
                                     {x, y + ButtonHeight * 0.5f}},
                                    OnSettings(wiring, choices[i].operation));
    // Kept in the order of the choices, since the caller picks the highlights by index.
    hovers.push_back(&Highlight(choices[i].hover, button, ring));
  }
  return hovers;
}

// Creates the volume slider and restyles the parts the factory made. The background, fill and
// handle are each changed only if they are present.
ui::Slider& VolumeSlider(GameObject& card, const Sprites& sprites, float y) {
  const glm::vec2 size{SettingsCardSize.x - SettingsRowStart - 70.0f, ButtonHeight};
  ui::Slider& slider = ui::UiFactory::CreateSlider("SoundSlider", card, size);
  Place(slider.gameObject(), TopLeft, size, {SettingsRowStart, y + ButtonHeight * 0.5f});
  GameObject& object = slider.gameObject();
  // The background is recognised just by being the slider's first child, so this depends on the
  // order in which CreateSlider adds its parts.
  if (GameObject* background = object.children().front().get()) {
    auto* image = background->GetComponent<ui::Image>();
    image->color = Rgb(Palette::SecondaryButton);
    UseSprite(*image, sprites.pill);
    // Narrows the track to the middle 28 percent of the row's height, while the slider itself
    // keeps the full height.
    RectOf(*background).SetAnchors({0.0f, 0.36f}, {1.0f, 0.64f});
  }
  if (slider.fillRect) {
    UseSprite(*slider.fillRect->gameObject().GetComponent<ui::Image>(), sprites.pill);
    // The fill's parent gets the same anchors as the background, so the filled part lies exactly
    // on the track.
    RectOf(*slider.fillRect->gameObject().parent()).SetAnchors({0.0f, 0.36f}, {1.0f, 0.64f});
  }
  if (slider.handleRect) {
    auto* handle = slider.handleRect->gameObject().GetComponent<ui::Image>();
    UseSprite(*handle, sprites.disc, false);
    // The height is relative to the stretched parent: taking 0.2 off a full row leaves 0.8 of
    // ButtonHeight, equal to the width, which keeps the disc round.
    slider.handleRect->sizeDelta = {ButtonHeight * 0.8f, -ButtonHeight * 0.2f};
  }
  slider.minValue = 0.0f;
  slider.maxValue = 1.0f;
  return slider;
}

}  // namespace

GameObject& BuildSettingsPanel(GameObject& root, const Sprites& sprites, const SharedWiring& wiring,
                               frontend::Settings& settings) {
  GameObject& panel = Overlay("SettingsPanel", root, 0.6f);
  GameObject& card = Card(panel, sprites, SettingsCardSize, 0.95f);
  // One ring sprite is shared by all six highlights.
  const ui::RoundedSprite ring = MakeRingSprite(30, 6);
  CardTitle(card, "SETTINGS", White());

  const float graphicsY = -250.0f;
  const float controlsY = -420.0f;
  const float volumeY = -590.0f;
  RowCaption(card, "GRAPHICS", graphicsY);
  RowCaption(card, "CONTROLS", controlsY);
  RowCaption(card, "VOLUME", volumeY);

  const float stepper = ButtonHeight;
  // The room right of the captions, less a margin of 70: 1560 - 400 - 70 = 1090. VolumeSlider
  // works out the same width for itself, so the two must change together.
  const float rowWidth = SettingsCardSize.x - SettingsRowStart - 70.0f;
  MakeButton(card, sprites,
             {"QualityDownButton",
              "\u25C0",
              ui::ButtonStyle::Primary,
              TopLeft,
              {stepper, ButtonHeight},
              {SettingsRowStart, graphicsY + ButtonHeight * 0.5f}},
             OnSettings(wiring, &frontend::Settings::DecreaseQuality));
  // Three choices share what is left between the two arrow buttons after four gaps of 20: one
  // beside each arrow and two between the choices.
  const float qualityWidth = (rowWidth - 2.0f * stepper - 4.0f * 20.0f) / 3.0f;
  const std::vector<GameObject*> quality = ChoiceRow(
      card, sprites, ring, wiring,
      {{"LowQualityButton", "LOW", "LowQualityHover", &frontend::Settings::SetLowQuality},
       {"MediumQualityButton", "MEDIUM", "MediumQualityHover",
        &frontend::Settings::SetMediumQuality},
       {"HighQualityButton", "HIGH", "HighQualityHover", &frontend::Settings::SetHighQuality}},
      SettingsRowStart + stepper + 20.0f, qualityWidth, graphicsY);
  MakeButton(card, sprites,
             {"QualityUpButton",
              "\u25B6",
              ui::ButtonStyle::Primary,
              TopLeft,
              {stepper, ButtonHeight},
              {SettingsRowStart + rowWidth - stepper, graphicsY + ButtonHeight * 0.5f}},
             OnSettings(wiring, &frontend::Settings::IncreaseQuality));

  // No arrows in this row, so there are just two gaps: (1090 - 40) / 3 = 350 for each button.
  const float controlWidth = (rowWidth - 2.0f * 20.0f) / 3.0f;
  const std::vector<GameObject*> controls = ChoiceRow(
      card, sprites, ring, wiring,
      {{"ButtonsControlButton", "BUTTONS", "ButtonsHover", &frontend::Settings::SetButtonsControl},
       {"TiltControlButton", "TILT", "TiltHover", &frontend::Settings::SetTiltControl},
       {"SteeringControlButton", "WHEEL", "SteeringHover",
        &frontend::Settings::SetSteeringnsControl}},
      SettingsRowStart, controlWidth, controlsY);

  ui::Slider& slider = VolumeSlider(card, sprites, volumeY);
  DialogButtons(card, sprites, {400.0f, ButtonHeight},
                {{"SettingsBackButton", "DONE", ui::ButtonStyle::Primary, 0.0f,
                  OnMenu(wiring, &frontend::MainMenu::CloseSettings)}});

  // The indices follow the order of the choices listed above; reordering a row without changing
  // these would light the wrong ring.
  settings.settingsPanel = &panel;
  settings.lowQualityHover = quality[0];
  settings.mediumQualityHover = quality[1];
  settings.highQualityHover = quality[2];
  settings.buttonsHover = controls[0];
  settings.tiltHover = controls[1];
  settings.steeringHover = controls[2];
  settings.soundSlider = &slider;
  return panel;
}

}  // namespace trailhead::content
