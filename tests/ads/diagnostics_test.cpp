// The testers' ad tools in the development menu.

#include "platform/ui/text.h"
#include "tests/ads/ads_fixture.h"

namespace trailhead::testing {
namespace {

TEST_F(AdsTest, TheDiagnosticsPanelShowsNetworkBsInterstitialStateAndItsToolsWork) {
  Boot();
  ASSERT_TRUE(NetworksReady());
  ASSERT_TRUE(ui::ClickByName("Diagnostics"));
  Step();
  const engine::GameObject* state = game->Find("InterstitialState");
  ASSERT_NE(state, nullptr);
  const auto shown = [&] { return state->GetComponent<ui::Text>()->text; };
  // The flag is set by hand, so no load is needed. One frame later the text must follow it, which
  // means the panel reads the flag again while it is open.
  applovin().isInterstitialInProgress = true;
  Step();
  EXPECT_EQ(shown(), "isInterstitialInProgress True");
  applovin().isInterstitialInProgress = false;
  Step();
  EXPECT_EQ(shown(), "isInterstitialInProgress False");

  // No frame runs between the click and the checks, so the delays must be zeroed within the click
  // itself.
  ASSERT_TRUE(ui::ClickByName("ResetTimersButton"));
  EXPECT_EQ(facade().interstitialAdDelayTime, 0.0f);
  EXPECT_EQ(facade().rewardedAdDelayTime, 0.0f);

  ASSERT_TRUE(ui::ClickByName("MediationDebuggerButton"));
  Step();
  EXPECT_NE(game->Find(sdk::StandInAdScreens::DebuggerCanvas), nullptr);
}

}  // namespace
}  // namespace trailhead::testing
