#include <optional>
#include <string>

#include "tests/sdk/sdk_fixture.h"

namespace trailhead::testing {
namespace {

using sdk::ConsentStatus;
using sdk::FormError;

class ConsentTest : public SdkTest {
 protected:
  // Runs an update and waits for its answer; returns it.
  std::optional<FormError> UpdateAndWait(sdk::ConsentRequestParameters parameters = {}) {
    bool done = false;
    std::optional<FormError> answer;
    // An empty optional means success, which is why callers write EXPECT_FALSE(UpdateAndWait()).
    consent().Update(parameters, [&](std::optional<FormError> error) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      answer = error;
      done = true;
    });
    // Gives up after the default 3600 frames, so an update that never answers fails the check
    // below instead of hanging the run.
    FramesUntil([&] { return done; });
    EXPECT_TRUE(done);
    return answer;
  }
};

class ConsentAnswer : public ConsentTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ConsentAnswer, ARequiredRegionShowsTheFormAndStoresTheAnswer) {
  const bool agrees = GetParam();
  Start(R"({"consent":{"region":"required","updateLatencySeconds":0.2}})");
  EXPECT_FALSE(UpdateAndWait());
  EXPECT_EQ(consent().consentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(consent().CanRequestAds());
  bool closed = false;
  consent().LoadAndShowConsentFormIfRequired([&](std::optional<FormError> error) {
    EXPECT_FALSE(error);
    closed = true;
  });
  Frames(2);
  ASSERT_TRUE(Active(sdk::StandInAdScreens::ConsentCanvas));
  ASSERT_TRUE(Click(agrees ? sdk::StandInAdScreens::ConsentButton
                           : sdk::StandInAdScreens::DoNotConsentButton));
  // The click must close the form within ten frames, far fewer than the default limit.
  FramesUntil([&] { return closed; }, 10);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Active(sdk::StandInAdScreens::ConsentCanvas));
  // Either answer is an answer: ads may be requested, personalised only with consent.
  EXPECT_EQ(consent().consentStatus(), ConsentStatus::Obtained);
  EXPECT_TRUE(consent().CanRequestAds());
  EXPECT_EQ(consent().personalisedAdsAllowed(), agrees);
  // The stored value is 3 whichever button was clicked, so it tells that an answer was given, not
  // which one.
  EXPECT_EQ(store::PlayerPrefs::GetInt(sdk::StandInConsent::StatusKey, 0), 3);

  // Kept across updates, until reset.
  EXPECT_FALSE(UpdateAndWait());
  EXPECT_EQ(consent().consentStatus(), ConsentStatus::Obtained);
  consent().Reset();
  EXPECT_EQ(consent().consentStatus(), ConsentStatus::Unknown);
  EXPECT_FALSE(consent().CanRequestAds());
}

// The parameter is whether the player agrees; it also names the runs "Consents" and "Refuses".
INSTANTIATE_TEST_SUITE_P(Player, ConsentAnswer, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Consents" : "Refuses"; });

TEST_F(ConsentTest, TheRegionDecidesUnlessATestDeviceAsksForADebugGeography) {
  struct Case {
    const char* region;
    sdk::DebugGeography geography;
    bool testDevice;
    ConsentStatus expected;
  };
  // Row three asks for EEA on a listed test device, so "notRequired" becomes Required. Row five
  // asks the same from an unlisted device, and the region stands.
  const Case cases[] = {
      {"notRequired", sdk::DebugGeography::Disabled, true, ConsentStatus::NotRequired},
      {"required", sdk::DebugGeography::Disabled, true, ConsentStatus::Required},
      {"notRequired", sdk::DebugGeography::EEA, true, ConsentStatus::Required},
      {"required", sdk::DebugGeography::NotEEA, true, ConsentStatus::NotRequired},
      {"notRequired", sdk::DebugGeography::EEA, false, ConsentStatus::NotRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    sdks.reset();
    store::PlayerPrefs::DeleteKey(sdk::StandInConsent::StatusKey);
    // For "required" the text becomes {"consent":{"updateLatencySeconds":0,"region":"required"}}.
    Start(std::string(R"({"consent":{"updateLatencySeconds":0,"region":")") + c.region + "\"}}");
    sdk::ConsentRequestParameters parameters;
    parameters.consentDebugSettings.debugGeography = c.geography;
    if (c.testDevice) parameters.consentDebugSettings.testDeviceHashedIds = {"TEST-DEVICE"};
    EXPECT_FALSE(UpdateAndWait(parameters));
    EXPECT_EQ(consent().consentStatus(), c.expected);
    // Not required: the form completes at once and shows nothing.
    bool closed = false;
    consent().LoadAndShowConsentFormIfRequired([&](auto) { closed = true; });
    Frames(2);
    EXPECT_EQ(consent().formShowing(), c.expected == ConsentStatus::Required);
    // Nobody clicks here, so a required form stays up and its callback has not run.
    EXPECT_EQ(closed, c.expected != ConsentStatus::Required);
  }
}

TEST_F(ConsentTest, AFailedUpdateOrFormReportsAnErrorAndChangesNothing) {
  Start(R"({"consent":{"updateFails":true,"updateLatencySeconds":0.1}})");
  const std::optional<FormError> error = UpdateAndWait();
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->message.empty());
  EXPECT_EQ(consent().consentStatus(), ConsentStatus::Unknown);
  // A form asked for before any successful update is an error too.
  std::optional<FormError> formError;
  consent().LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { formError = e; });
  Frames(2);
  EXPECT_TRUE(formError);
  EXPECT_FALSE(consent().formShowing());
}

}  // namespace
}  // namespace trailhead::testing
