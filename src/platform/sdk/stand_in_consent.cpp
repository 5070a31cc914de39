/*
 * Plays the part of a consent library: it decides whether consent is needed, shows a form and
 * keeps the answer in PlayerPrefs. Update has to succeed first, as it sets the status that
 * LoadAndShowConsentFormIfRequired acts on. The form's buttons lead to Answer, which stores the
 * choice and completes the callback held since the form was requested. Results pass through the
 * library's thread and then the main thread queue, so callers never get them inside their own
 * call.
 */
#include "platform/sdk/stand_in_consent.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/sdk/stand_in_ad_sdks.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_colors.h"
#include "platform/ui/ui_factory.h"

namespace trailhead::sdk {
namespace {

using store::PlayerPrefs;
using ui::UiColors;
using ui::UiFactory;

ui::RectTransform& Rect(engine::GameObject& object) {
  return *object.GetComponent<ui::RectTransform>();
}

}  // namespace

StandInConsent::StandInConsent(engine::Engine& engine, const StandInSettings& settings)
    : engine_(engine), settings_(settings.consent), thread_(engine.workers()) {}

StandInConsent::~StandInConsent() = default;

ConsentStatus StandInConsent::consentStatus() const {
  const int stored = PlayerPrefs::GetInt(StatusKey, 0);
  // A stored number outside 0 to 3 reads as Unknown instead of being cast to a status that does
  // not exist.
  return stored >= 0 && stored <= 3 ? static_cast<ConsentStatus>(stored) : ConsentStatus::Unknown;
}

// Reads the stored status alone, so an answer from an earlier run counts before this run's update
// has finished.
bool StandInConsent::CanRequestAds() const {
  const ConsentStatus status = consentStatus();
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

bool StandInConsent::personalisedAdsAllowed() const {
  return PlayerPrefs::GetInt(PersonalisedKey, 0) != 0;
}

void StandInConsent::SetStatus(ConsentStatus status) {
  PlayerPrefs::SetInt(StatusKey, static_cast<int>(status));
}

// Callbacks come back on the main thread at the next drain, as the real library's do on the
// platform's UI thread, after a trip through the library's own thread.
void StandInConsent::Complete(ConsentCallback callback, std::optional<FormError> error) {
  thread_.Post([owner = owner_, callback = std::move(callback), error]() mutable {
    engine::MainThreadQueue::Instance().Enqueue(owner, [callback = std::move(callback), error] {
      if (callback) callback(error);
    });
  });
}

void StandInConsent::Update(const ConsentRequestParameters& parameters,
                            ConsentCallback onComplete) {
  parameters_ = parameters;
  // A failing update leaves the stored status and `updated_` as they were, so a form request still
  // gets error 1 unless an earlier update succeeded.
  if (settings_.updateFails) {
    thread_.PostAfter(
        settings_.updateLatencySeconds, [owner = owner_, onComplete = std::move(onComplete)] {
          engine::MainThreadQueue::Instance().Enqueue(owner, [onComplete] {
            if (onComplete)
              onComplete(FormError{2, "Error making request: the stand-in's update fails"});
          });
        });
    return;
  }
  // The region decides, unless a test device asks for a debug geography.
  bool required = settings_.required;
  const ConsentDebugSettings& debug = parameters.consentDebugSettings;
  // Both conditions must hold. With `required` false in the settings, EEA and one test device give
  // true; EEA with an empty device list stays false. Any other debug geography with a test device
  // gives false, even where the settings say true.
  if (debug.debugGeography != DebugGeography::Disabled && !debug.testDeviceHashedIds.empty())
    required = debug.debugGeography == DebugGeography::EEA;
  thread_.PostAfter(settings_.updateLatencySeconds, [this, owner = owner_, required,
                                                     onComplete = std::move(onComplete)] {
    engine::MainThreadQueue::Instance().Enqueue(owner, [this, required, onComplete] {
      // Set before the callback runs, so `onComplete` may ask for the form straight away.
      updated_ = true;
      // An answer already given is kept, so the player is not asked again after each update.
      if (consentStatus() != ConsentStatus::Obtained)
        SetStatus(required ? ConsentStatus::Required : ConsentStatus::NotRequired);
      if (onComplete) onComplete(std::nullopt);
    });
  });
}

void StandInConsent::LoadAndShowConsentFormIfRequired(ConsentCallback onComplete) {
  if (!updated_) {
    return Complete(std::move(onComplete),
                    FormError{1, "No consent information: request an update first"});
  }
  // With nothing left to ask, this is a success: the callback gets no error and no form appears.
  if (consentStatus() != ConsentStatus::Required) return Complete(std::move(onComplete), {});
  if (settings_.formFails)
    return Complete(std::move(onComplete), FormError{3, "The consent form failed to load"});
  // A second request must not get through, as it would overwrite the callback the first caller is
  // waiting for.
  if (form_) {
    return Complete(std::move(onComplete), FormError{4, "The consent form is already showing"});
  }
  formCallback_ = std::move(onComplete);
  BuildForm();
}

// Clearing `updated_` as well means a new update must succeed before the form can be requested
// again.
void StandInConsent::Reset() {
  PlayerPrefs::DeleteKey(StatusKey);
  PlayerPrefs::DeleteKey(PersonalisedKey);
  updated_ = false;
}

void StandInConsent::Answer(bool consent) {
  // Either answer counts as Obtained, so ads may be requested after a refusal too; only the
  // personalised flag tells the two apart.
  SetStatus(ConsentStatus::Obtained);
  PlayerPrefs::SetInt(PersonalisedKey, consent ? 1 : 0);
  engine::Log::Info(consent ? "consent form: the player consents"
                            : "consent form: the player does not consent");
  if (engine::GameObject* form = form_.get()) {
    form->SetActive(false);
    engine_.Destroy(*form);
  }
  // Cleared before the callback is queued, so that a later request is not refused as already
  // showing.
  form_ = nullptr;
  Complete(std::move(formCallback_), {});
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  formCallback_ = nullptr;
}

void StandInConsent::BuildForm() {
  ui::Canvas& canvas = UiFactory::CreateCanvas(StandInAdScreens::ConsentCanvas, FormSortingOrder);
  engine::GameObject& root = canvas.gameObject();
  // The form has to survive a scene load, or the waiting callback would never get its answer.
  engine_.DontDestroyOnLoad(root);
  // The cover takes the pointer: the game waits for the answer.
  Rect(UiFactory::CreateImage("ConsentCover", root, glm::vec2(0.0f),
                              glm::vec4(0.0f, 0.0f, 0.0f, 0.7f))
           .gameObject())
      .FillParent();
  ui::Image& panel =
      UiFactory::CreateImage("ConsentPanel", root, {1300.0f, 760.0f}, UiColors::Rgb(0xF4F6F8));
  ui::Text& title = UiFactory::CreateText("ConsentTitle", panel.gameObject(),
                                          "Your privacy matters to us", 60.0f);
  title.fontStyle = ui::FontStyle::Bold;
  title.color = UiColors::PrimaryText();
  Rect(title.gameObject()).Place({0.5f, 1.0f}, {1200.0f, 100.0f}, {0.0f, -50.0f});
  ui::Text& body = UiFactory::CreateText(
      "ConsentBody", panel.gameObject(),
      "Trailhead and its advertising partners would like to use data from this device, such "
      "as its advertising identifier, to show you personalised ads and to measure them.\n\n"
      "If you do not consent, you will still see ads, but they will be less relevant. You can "
      "change your choice at any time in the settings.",
      38.0f, ui::TextAnchor::UpperLeft);
  body.color = UiColors::Rgb(0x2E3B48);
  Rect(body.gameObject()).Place({0.5f, 1.0f}, {1160.0f, 360.0f}, {0.0f, -180.0f});
  ui::Button& agree =
      UiFactory::CreateButton(StandInAdScreens::ConsentButton, panel.gameObject(), "Consent",
                              ui::ButtonStyle::Primary, {480.0f, 130.0f});
  // The two buttons sit 270 either side of the centre, 540 apart; at 480 wide each, that leaves a
  // gap of 60.
  Rect(agree.gameObject()).Place({0.5f, 0.0f}, {480.0f, 130.0f}, {270.0f, 70.0f});
  agree.onClick.AddListener([this] { Answer(true); });
  ui::Button& disagree =
      UiFactory::CreateButton(StandInAdScreens::DoNotConsentButton, panel.gameObject(),
                              "Do not consent", ui::ButtonStyle::Secondary, {480.0f, 130.0f});
  Rect(disagree.gameObject()).Place({0.5f, 0.0f}, {480.0f, 130.0f}, {-270.0f, 70.0f});
  disagree.onClick.AddListener([this] { Answer(false); });
  // From here until Answer clears it, this marks the form as showing.
  form_ = &root;
}

}  // namespace trailhead::sdk
