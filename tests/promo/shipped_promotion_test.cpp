#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_simulation.h"
#include "platform/ui/text.h"
#include "promo/chartboost_manager.h"
#include "promo/custom_cross_promotional_reference_container.h"
#include "promo/custom_native_ad_auto_loader.h"
#include "promo/custom_native_advance_ad_auto_loader.h"
#include "promo/json_parsing.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace trailhead::testing {
namespace {

// With the shipped settings (and a network, whatever the machine has) the menu's widget
// rotates the offline feed's pictures, and its tap opens the panel with the popup over it.
TEST(ShippedPromotion, TheMenuShowsTheOfflineFeedAndOpensThePanelAndThePopup) {
  TempDir configDir;
  const std::string config = (configDir.path() / "shipped.json").string();
  std::ofstream(config) << R"({"network":{"forceOnline":true}})";
  app::Options options;
  options.configFile = config;
  options.startScene = "MainMenu";
  engine::LogCapture log;
  TestGame game(options);
  ASSERT_TRUE(game.Boot());
  game.Step(2);
  auto* container = promo::CustomCrossPromotionalReferenceContainer::Instance();
  ASSERT_NE(container, nullptr);
  promo::JsonParsing* feed = container->Feed(0);
  ASSERT_NE(feed, nullptr);
  ASSERT_TRUE(game.StepUntil(
      [&] { return feed->GameImageArray.size() == 5 && feed->GameImageArray[4]->sprite; }, 600));
  EXPECT_EQ(feed->gameNames[1], "Harbor Haul");
  EXPECT_EQ(feed->Game5UrlWithoutInternet, "market://details?id=com.trailhead.canyondrift");

  // The widget checked the flag when the menu opened, before it arrived: coming back to the
  // main panel shows it.
  ui::ClickByName("AcceptPolicyButton");
  game.Step(30);
  ASSERT_TRUE(ui::ClickByName("PlayButton"));
  game.Step(30);
  ASSERT_TRUE(ui::ClickByName("ModeBackButton"));
  game.Step(30);
  auto* widget = game.Find("CustomNativeWidget")->GetComponent<promo::CustomNativeAdAutoLoader>();
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->IconObject->activeInHierarchy());
  EXPECT_EQ(widget->genaricUrl(), "market://details?id=com.trailhead.ridgeline");

  ASSERT_TRUE(game.StepUntil([&] { return container->Popup(0)->imageDownloaded(); }, 600));
  ASSERT_TRUE(ui::ClickByName("PromoIcon"));
  game.Step(5);
  promo::CustomNativeAdvanceAdAutoLoader* panel = container->customNativeAdvanceAdAutoLoader.get();
  ASSERT_TRUE(panel->gameObject().activeInHierarchy());
  EXPECT_EQ(panel->GameNamesArray[3]->text, "Frostbite Trucks");
  EXPECT_TRUE(game.Find("ChartboostPopup1") != nullptr) << "the popup opens over the panel";
  EXPECT_EQ(container->Popup(0)->gameUrl(), "market://details?id=com.trailhead.ridgeline")
      << "the shipped popup names this app first, so it shows the second game";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace trailhead::testing
