/*
 * Drives the cross-promotion components through an engine that the tests step by hand, and checks
 * what they show, log and open. A feed loads links, names and pictures, widgets and panels find
 * their feed through the container by list index, and the popup has a document and pictures of its
 * own. Documents and pictures come from files in a temporary folder, except for one reply served
 * over loopback. The fixture owns the engine, client, log capture and list of opened addresses, so
 * these start fresh in each fixture test. A test fills in the components first, then enables them
 * or runs frames, because that is when they read their settings.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/show_ads_controller.h"
#include "foundation/debug_extensions.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/net/http_client.h"
#include "platform/render/png_writer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "promo/chartboost_manager.h"
#include "promo/credentials.h"
#include "promo/custom_cross_promotional_reference_container.h"
#include "promo/custom_native_ad_auto_loader.h"
#include "promo/custom_native_advance_ad_auto_loader.h"
#include "promo/json_parsing.h"
#include "promo/should_game_play_native_be_shown.h"
#include "promo/show_native_chartboost.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace trailhead::testing {
namespace {

using engine::GameObject;
using promo::ChartboostManager;
using promo::CustomCrossPromotionalReferenceContainer;
using promo::CustomNativeAdAutoLoader;
using promo::CustomNativeAdvanceAdAutoLoader;
using promo::CustomPrmotionalListNo;
using promo::JsonParsing;

// The popup test passes this same id as the first game's, which must make the popup choose the
// second game.
constexpr const char* Identifier = "com.trailhead.offroad";

// Each call makes a new texture, so comparing pointers tells whether a slot still holds the very
// same picture. The buffer has four bytes per pixel, 16 for the default side of 2, and the cast
// makes the product a size_t calculation.
std::shared_ptr<render::UiTexture> Picture(int side = 2) {
  auto texture = std::make_shared<render::UiTexture>();
  texture->image.width = side;
  texture->image.height = side;
  texture->image.rgba.assign(static_cast<std::size_t>(side) * side * 4, 200);
  return texture;
}

// The engine with its HTTP client reading files from a temporary folder, a reachable network
// whatever the machine has, an open logging gate and a recording opener. Frames of 1/20 s.
class CrossPromotionTest : public ::testing::Test {
 protected:
  // Twenty steps make one simulated second. The time tolerance in the rotation test is a little
  // over two of these frames.
  static constexpr double Frame = 0.05;

  CrossPromotionTest() {
    engine.AddSystem(&client);
    engine.appInfo().identifier = Identifier;
    engine.appInfo().forceOnline = true;
    // Nothing is launched; the address is kept in order of opening so that tests can compare it.
    engine.appInfo().urlOpener = [this](const std::string& address) {
      opened.push_back(address);
      return true;
    };
    auto& gate = engine.CreateObject("Gate").AddComponent<foundation::DebugExtensions>();
    gate.debugEnabled = true;
    gate.onlyDebugInEditorMode = false;
    facade = &engine.CreateObject("ShowAdsController").AddComponent<ads::ShowAdsController>();
    container =
        &engine.CreateObject("Container").AddComponent<CustomCrossPromotionalReferenceContainer>();
  }
  // Members are destroyed in reverse order, so the client goes before the engine. Without this
  // call the engine would still have a destroyed system registered during its own destruction.
  ~CrossPromotionTest() override { engine.RemoveSystem(&client); }

  void Write(const std::string& name, const std::string& body) {
    std::ofstream(dir.path() / name, std::ios::binary) << body;
  }
  // The side length works as a marker: tests give files different sizes and read a sprite's width
  // to learn which file it came from. ASSERT_TRUE returns from the function it stands in, so this
  // has to stay void, and a failure here does not end the calling test by itself.
  void WritePicture(const std::string& name, int side) {
    std::string error;
    ASSERT_TRUE(render::WritePng((dir.path() / name).string(), Picture(side)->image, &error))
        << error;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(Frame);
  }
  // Adding 0.5 before the cast rounds to the nearest frame. A quotient such as 0.6 / 0.05 can land
  // just under 12, and plain truncation would then run 11 frames.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds / Frame + 0.5)); }
  // Checks before each step, so a condition that already holds costs no frame, and once more after
  // the last. Engine time is simulated, so the 1 ms sleep gives work outside the frame loop some
  // real time to finish. The default 400 frames are 20 simulated seconds.
  bool StepUntil(const std::function<bool()>& done, int frames = 400) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  std::vector<ui::Image*> Slots(GameObject& parent, int count) {
    std::vector<ui::Image*> slots;
    for (int i = 0; i < count; ++i)
      slots.push_back(&ui::UiFactory::CreateImage("Slot" + std::to_string(i), parent, {8.0f, 8.0f},
                                                  glm::vec4(1.0f)));
    return slots;
  }
  // A feed registered for `list`, with authored links "market://details?id=game<n>".
  JsonParsing& AddFeed(int list = 0) {
    GameObject& object = engine.CreateObject("Feed" + std::to_string(list));
    auto& feed = object.AddComponent<JsonParsing>();
    // Links() hands out pointers to the feed's own link fields, so writing through them sets
    // Game1UrlWithoutInternet and its siblings. Index 0 becomes "game1".
    const auto links = feed.Links();
    for (std::size_t i = 0; i < links.size(); ++i)
      *links[i] = "market://details?id=game" + std::to_string(i + 1);
    feed.gameNames = {"One", "Two", "Three", "Four"};
    feed.gameDescriptions = {"d1", "d2", "d3", "d4"};
    for (ui::Image* slot : Slots(object, 5)) feed.GameImageArray.emplace_back(slot);
    // The array only grows, so feeds may be added in any order. AddFeed(1) on an empty array makes
    // two entries and fills the second, and a later AddFeed(0) fills the first without shrinking
    // it.
    if (container->jsonParsersArray.size() <= static_cast<std::size_t>(list))
      container->jsonParsersArray.resize(static_cast<std::size_t>(list) + 1);
    container->jsonParsersArray[static_cast<std::size_t>(list)] = &feed;
    return feed;
  }
  // The widget with five slots, built hidden so that the test enables it.
  CustomNativeAdAutoLoader& AddWidget() {
    GameObject& object = engine.CreateObject("Widget");
    // Inactive before the component is added, so a test can still set the list number, the flag
    // and the feed's pictures before the widget is first enabled.
    object.SetActive(false);
    auto& widget = object.AddComponent<CustomNativeAdAutoLoader>();
    GameObject& icon = ui::UiFactory::CreateObject("Icon", object);
    // Starts hidden so that a visible icon can only be the widget's doing.
    icon.SetActive(false);
    widget.IconObject = &icon;
    for (ui::Image* slot : Slots(icon, 5)) widget.GameImageArray.emplace_back(slot);
    return widget;
  }
  // Returns the index of the single active slot, -1 when none is active and -2 when several are.
  // With slots 1 and 3 active the value goes from -1 to 1 to -2, and further active slots leave it
  // at -2, so an overlap never passes for a valid index.
  static int VisibleSlot(const std::vector<engine::Ref<ui::Image>>& slots) {
    int visible = -1;
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (slots[i]->gameObject().activeSelf()) visible = visible == -1 ? static_cast<int>(i) : -2;
    return visible;
  }

  // Declaration order matters: the client is built from this folder's path, so the folder must be
  // constructed before it, and it also outlives it.
  TempDir dir;
  engine::LogCapture log;
  engine::Engine engine;
  net::HttpClient client{{}, dir.path()};
  std::vector<std::string> opened;
  ads::ShowAdsController* facade = nullptr;
  CustomCrossPromotionalReferenceContainer* container = nullptr;
};

TEST(PromoDocuments, AWrongKindOrARootThatIsNotAnObjectRefusesTheWholeDocument) {
  struct Case {
    const char* why;
    std::string body;
    bool read;
  };
  // A known key may be missing and an unknown one is ignored, but a known key that is present must
  // hold a string. The last body is an ordinary literal because a raw string would not turn \xff
  // into a byte.
  const std::vector<Case> cases = {
      {"all keys and an extra", R"({"Gameurl1":"a","Gameurl2":"b","Gameurl3":"c","Gameurl4":"d",
                                    "Gameurl5":"e","x":[1]})",
       true},
      {"a key left out", R"({"Gameurl1":"a"})", true},
      {"a number", R"({"Gameurl1":"a","Gameurl2":7})", false},
      {"a null", R"({"Gameurl1":"a","Gameurl3":null})", false},
      {"a nested object", R"({"Gameurl4":{"x":"y"}})", false},
      {"an array root", R"(["a"])", false},
      {"a string root", R"("a")", false},
      {"not JSON", R"({"Gameurl1":)", false},
      {"empty", "", false},
      {"invalid UTF-8", "{\"Gameurl1\":\"\xff\xfe\"}", false},
  };
  // Result and error text have to agree: a document that is read leaves the error empty, and a
  // refused one gives no value and a message.
  for (const Case& c : cases) {
    std::string error;
    const std::optional<promo::Credentials> read =
        promo::Credentials::Parse(c.body, "links", &error);
    EXPECT_EQ(read.has_value(), c.read) << c.why;
    EXPECT_EQ(error.empty(), c.read) << c.why << ": " << error;
  }
  // The checks below pick cases 0 and 1 by position, so new cases belong after them. Passing null
  // for the error text is allowed.
  const auto all = promo::Credentials::Parse(cases[0].body, "links", nullptr);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->Gameurl4, "d");
  // A key that was left out reads as nullopt, not as an empty string, which is how it can be told
  // from a key that was given.
  EXPECT_EQ(promo::Credentials::Parse(cases[1].body, "links", nullptr)->Gameurl2, std::nullopt);

  std::string error;
  EXPECT_FALSE(
      promo::NamesAndDescription::Parse(R"({"GameName1":"A","GameDesc4":false})", "names", &error));
  // The message names the offending key with a slash before it, although GameName1 in the same
  // document was fine.
  EXPECT_NE(error.find("/GameDesc4"), std::string::npos) << error;
  const auto popup = promo::ChartBoostCredentials::Parse(
      R"({"FirstGameBundleID":"x","Gameurl1":"a","Gameurl2":"b"})", "popup", nullptr);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->Gameurl2, "b");
  EXPECT_FALSE(promo::ChartBoostCredentials::Parse(R"({"FirstGameBundleID":1})", "popup", nullptr));
}

TEST_F(CrossPromotionTest, TheLinksDocumentReplacesLinksOneToFourAndKeepsFive) {
  Write("links.json", R"({"Gameurl1":"https://example.com/1","Gameurl2":"market://details?id=b",
                          "Gameurl3":"market://details?id=c","Gameurl4":"http://example.com/4",
                          "Gameurl5":"market://details?id=ignored"})");
  JsonParsing& feed = AddFeed();
  feed.ServerUrlForLinks = "file://links.json";
  // Waits on link 4, the highest-numbered one the document can replace, and checks the others
  // after that.
  ASSERT_TRUE(
      StepUntil([&] { return feed.Game4UrlWithoutInternet != "market://details?id=game4"; }));
  EXPECT_EQ(feed.Game1UrlWithoutInternet, "https://example.com/1");
  EXPECT_EQ(feed.Game2UrlWithoutInternet, "market://details?id=b");
  EXPECT_EQ(feed.Game3UrlWithoutInternet, "market://details?id=c");
  EXPECT_EQ(feed.Game4UrlWithoutInternet, "http://example.com/4");
  // Gameurl5 is a valid string in the document, yet the authored fifth link stays.
  EXPECT_EQ(feed.Game5UrlWithoutInternet, "market://details?id=game5");
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "start from json parsing"), 1);
}

TEST_F(CrossPromotionTest, ADisallowedLinkIsLoggedAndIgnoredAndNeverOpened) {
  Write("links.json", R"({"Gameurl1":"file:///etc/passwd","Gameurl2":"market://details?id=b",
                          "Gameurl3":"javascript:alert%281%29","Gameurl4":"https://x/\u001b[2J"})");
  JsonParsing& feed = AddFeed();
  feed.ServerUrlForLinks = "file://links.json";
  // Link 2 is the only acceptable one. Its arrival shows that links are judged one by one and that
  // a bad neighbour does not discard the document.
  ASSERT_TRUE(StepUntil([&] { return feed.Game2UrlWithoutInternet == "market://details?id=b"; }));
  EXPECT_EQ(feed.Game1UrlWithoutInternet, "market://details?id=game1");
  EXPECT_EQ(feed.Game3UrlWithoutInternet, "market://details?id=game3");
  EXPECT_EQ(feed.Game4UrlWithoutInternet, "market://details?id=game4");
  // One line each for links 1, 3 and 4. The fourth does start with https, but the escape character
  // in it makes it refused as well.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "which is not http, https or market"), 3);
  EXPECT_FALSE(log.Contains("\x1b")) << "a document's escapes never reach the log";

  // An authored link that is not allowed is refused at the button, too.
  CustomNativeAdAutoLoader& widget = AddWidget();
  // Written straight into the feed, so it skips the check made when a document arrives and only
  // the check at opening time can stop it.
  feed.Game3UrlWithoutInternet = "/bin/sh -c reboot";
  widget.gameObject().SetActive(true);
  // Ids count from 0, so 2 means Game3UrlWithoutInternet, which is refused with the one error line
  // counted below. Id 4 opens nothing and adds no such line, although the fifth link itself is
  // allowed.
  widget.ShowGameWithId(2);
  widget.ShowGameWithId(4);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "ignored a link that is not http"), 1);
  // On a desktop a store-app link opens once, as its web page.
  widget.ShowGameWithId(1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=b"}));
}

TEST_F(CrossPromotionTest, NamesThatArriveBeforeTheLinksChangeFirst) {
  // Set by the test and read by the server's handler, hence atomic. It is declared before the
  // server so that it outlives the handler that refers to it.
  std::atomic<bool> release{false};
  LoopbackServer loopback([&](LoopbackServer& served) {
    served.server().Get("/links", [&](const httplib::Request&, httplib::Response& reply) {
      // Holds back the links reply until the names have been checked. The stopping() test lets the
      // handler finish when the server shuts down early, for instance after a failed assertion,
      // instead of waiting for a release that never comes.
      while (!release && !served.stopping())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      reply.set_content(R"({"Gameurl1":"https://example.com/late"})", "application/json");
    });
  });
  Write("names.json", R"({"GameName1":"Alpha","GameDesc1":"first","GameName2":"Beta",
                          "GameDesc2":"second","GameName3":"Gamma","GameDesc3":"third",
                          "GameName4":"Delta","GameDesc4":"fourth"})");
  JsonParsing& feed = AddFeed();
  feed.ServerUrlForLinks = loopback.url("/links");
  feed.ServerUrlForNameAndDescription = "file://names.json";
  ASSERT_TRUE(StepUntil([&] { return feed.gameNames[0] == "Alpha"; }));
  EXPECT_EQ(feed.gameNames, (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));
  EXPECT_EQ(feed.gameDescriptions,
            (std::vector<std::string>{"first", "second", "third", "fourth"}));
  EXPECT_EQ(feed.Game1UrlWithoutInternet, "market://details?id=game1") << "links not yet in";
  release = true;
  // This reply travels over a socket in real time, so the wait gets 5000 frames instead of 400.
  ASSERT_TRUE(
      StepUntil([&] { return feed.Game1UrlWithoutInternet == "https://example.com/late"; }, 5000));
  EXPECT_EQ(feed.Game2UrlWithoutInternet, "market://details?id=game2") << "left out: kept";
}

TEST_F(CrossPromotionTest, AFailedThirdImageLeavesItsSlotAsItWasAndTheLoopGoesOn) {
  // Icon 3 is left out on purpose. The others get sides 5, 6, 8 and 9, so each width names its
  // file.
  for (int i : {1, 2, 4, 5}) WritePicture("icon" + std::to_string(i) + ".png", 4 + i);
  Write("icon6.png", "not a picture");
  JsonParsing& feed = AddFeed();
  for (int i = 1; i <= 5; ++i)
    feed.GameImagesURLs.push_back("file://icon" + std::to_string(i) + ".png");
  // A recognisable picture placed in the third slot beforehand, to show that a failed download
  // does not clear it.
  const std::shared_ptr<render::UiTexture> before = Picture();
  feed.GameImageArray[2]->sprite = before;
  // The fifth slot can only fill if the loop carried on past the failed third address.
  ASSERT_TRUE(StepUntil([&] { return feed.GameImageArray[4]->sprite != nullptr; }));
  // Slot i holds icon i + 1, whose side is 4 + (i + 1). Slot 3, for example, comes from icon4.png
  // and is 8 wide.
  for (int i : {0, 1, 3, 4})
    EXPECT_EQ(feed.GameImageArray[static_cast<std::size_t>(i)]->spriteSize().x, 5 + i) << i;
  EXPECT_EQ(feed.GameImageArray[2]->sprite, before);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "icon3.png"), 1) << "one error line";

  // Bytes that are not a picture fail the same way, as does an address with no slot.
  feed.GameImagesURLs = {"file://icon6.png", "file://icon1.png"};
  feed.GameImageArray.resize(1);
  // Called directly to make another pass over the changed addresses: the first has a slot but no
  // valid picture, the second a valid picture but no slot.
  feed.DownloadImagesHandler();
  // The counts below are read as soon as this wait ends, so the failure of icon6.png must have
  // been logged by the time the mismatch is.
  ASSERT_TRUE(StepUntil([&] { return log.Contains("2 image addresses for 1 icon slots"); }));
  EXPECT_EQ(feed.GameImageArray[0]->spriteSize().x, 5) << "kept";
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "icon6.png"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "2 image addresses for 1 icon slots"), 1);
}

TEST_F(CrossPromotionTest, TheFeedsOwnDisplayCyclesEveryFourSecondsAndOnlyWhenOnline) {
  JsonParsing& feed = AddFeed();
  GameObject& icons = engine.CreateObject("FeedIcons");
  icons.SetActive(false);
  feed.IconObject = &icons;
  // The fixture forces the network on, so both switches are flipped together, here and again when
  // going back online.
  engine.appInfo().forceOnline = false;
  engine.appInfo().forceOffline = true;
  feed.showIcons();
  EXPECT_FALSE(icons.activeSelf());
  // Each step of the rotation schedules the next one by name, so a pending ChangeGame2 means that
  // game 1 is showing and the cycle is running.
  EXPECT_FALSE(feed.IsInvoking("ChangeGame2")) << "no rotation offline";

  engine.appInfo().forceOffline = false;
  engine.appInfo().forceOnline = true;
  feed.showIcons();
  EXPECT_TRUE(icons.activeSelf());
  feed.ShowGame();
  EXPECT_EQ(opened.back(), "https://play.google.com/store/apps/details?id=game1");
  std::vector<int> shown{VisibleSlot(feed.GameImageArray)};
  // Moves the samples half a step away from the changes. Slots change at 4, 8, 12, 16 and 20 s and
  // are read at 6, 10, 14, 18 and 22 s, so being a frame early or late cannot alter the result.
  StepSeconds(2.0);  // sampled between the steps
  for (int i = 0; i < 5; ++i) {
    StepSeconds(4.0);
    shown.push_back(VisibleSlot(feed.GameImageArray));
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 0})) << "empty slots are not skipped here";
  EXPECT_EQ(feed.genaricUrl(), "market://details?id=game1");
  feed.HideIcons();
  EXPECT_FALSE(icons.activeSelf());
  EXPECT_TRUE(feed.IsInvoking("ChangeGame2")) << "hiding leaves the next step pending";
  // Once from showIcons while online and once when the cycle wraps at 20 s; the offline attempt
  // logs none.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "ChangeGame1"), 2);
}

TEST_F(CrossPromotionTest, TheWidgetRotatesOverSlotsZeroAndTwoAndStopsWhenDisabled) {
  JsonParsing& feed = AddFeed();
  feed.GameImageArray[0]->sprite = Picture();
  feed.GameImageArray[2]->sprite = Picture();
  CustomNativeAdAutoLoader& widget = AddWidget();
  facade->showCustomNativeAdsFlag = true;
  widget.gameObject().SetActive(true);
  EXPECT_TRUE(widget.IconObject->activeSelf());
  EXPECT_EQ(widget.genaricUrl(), "market://details?id=game1");
  widget.ShowGame();
  EXPECT_EQ(opened.back(), "https://play.google.com/store/apps/details?id=game1");

  // (time, slot shown, link) at every change, and the feed's pictures changing under it: one
  // for slot 1 while slot 2 shows, one for slot 4 between the re-copies of steps 4 and 5.
  const float start = engine::Time::time();
  std::vector<std::pair<float, int>> changes{{0.0f, VisibleSlot(widget.GameImageArray)}};
  std::vector<std::string> links{widget.genaricUrl()};
  bool slot1Added = false, slot4Added = false;
  // Ends just after the last expected change at 20.8 s.
  while (engine::Time::time() - start < 21.0f) {
    Step();
    const float t = engine::Time::time() - start;
    // The comma expression stores the picture and then yields true, so the assignment happens
    // once, in the first frame at or after 6 s.
    if (!slot1Added && t >= 6.0f) slot1Added = (feed.GameImageArray[1]->sprite = Picture(), true);
    // Empty slots 3 and 4 are passed at about 8.2 and 8.4 s. A picture arriving at 8.3 s is too
    // late for this round, so slot 4 first shows in the next one.
    if (!slot4Added && t >= 8.3f) slot4Added = (feed.GameImageArray[4]->sprite = Picture(), true);
    const int visible = VisibleSlot(widget.GameImageArray);
    // Only changes are recorded, and the link is read in the same frame as the slot, so a link
    // that lagged behind its picture would show up in the comparison below.
    if (visible != changes.back().second) {
      changes.emplace_back(t, visible);
      links.push_back(widget.genaricUrl());
    }
  }
  // 0 for 4 s, 1 skipped in 0.2 s, 2 for 4 s, 3 and 4 skipped, 0 again at 8.6 s; then 1 (now
  // copied) at 12.6, 2 at 16.6, 3 skipped at 20.6 and 4 (copied by step 4) at 20.8.
  const std::vector<std::pair<float, int>> expected{{0.0f, 0},  {4.2f, 2},  {8.6f, 0},
                                                    {12.6f, 1}, {16.6f, 2}, {20.8f, 4}};
  // Must stop the test on a mismatch, because the loop below indexes both lists.
  ASSERT_EQ(changes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Allows for changes that fall on whole frames and for small errors in the summed float time.
    EXPECT_NEAR(changes[i].first, expected[i].first, 0.11) << i;
    EXPECT_EQ(changes[i].second, expected[i].second) << i;
  }
  EXPECT_EQ(links,
            (std::vector<std::string>{"market://details?id=game1", "market://details?id=game3",
                                      "market://details?id=game1", "market://details?id=game2",
                                      "market://details?id=game3", "market://details?id=game5"}));

  widget.gameObject().SetActive(false);
  EXPECT_FALSE(widget.IconObject->activeSelf());
  // Unlike the feed's HideIcons, disabling the widget cancels every pending step. One left over
  // would run beside the new rotation after the widget is enabled again.
  for (const char* step :
       {"ChangeGame1", "ChangeGame2", "ChangeGame3", "ChangeGame4", "ChangeGame5"})
    EXPECT_FALSE(widget.IsInvoking(step)) << step;
  widget.gameObject().SetActive(true);
  // Slot 4 was showing when the widget was disabled, so this is a restart and not a resumption.
  EXPECT_EQ(VisibleSlot(widget.GameImageArray), 0) << "starts again at game 1";
}

TEST_F(CrossPromotionTest, AWidgetOfListTwoShowsListTwoAndOpensThePanelWithIt) {
  AddFeed(0);
  JsonParsing& second = AddFeed(1);
  second.Game1UrlWithoutInternet = "market://details?id=second1";
  second.GameImageArray[0]->sprite = Picture();
  GameObject& object = engine.CreateObject("Panel");
  object.SetActive(false);
  // The panel gets no IconObject, slots or name fields, so opening it also has to work with those
  // unset.
  auto& panel = object.AddComponent<CustomNativeAdvanceAdAutoLoader>();
  container->customNativeAdvanceAdAutoLoader = &panel;
  CustomNativeAdAutoLoader& widget = AddWidget();
  // List numbers count from 1 and indexes from 0, so ListNo2 leads to entry 1 of the container's
  // feeds.
  widget.customPrmotionalListNo = CustomPrmotionalListNo::ListNo2;
  facade->showCustomNativeAdsFlag = true;
  widget.gameObject().SetActive(true);
  EXPECT_EQ(widget.genaricUrl(), "market://details?id=second1");
  widget.CustomNativeIconClicked();
  EXPECT_TRUE(object.activeSelf());
  EXPECT_EQ(panel.listNoToGoIndex(), 1);
  // A value that names no list keeps the one in use.
  object.SetActive(false);
  // The panel reads its list number when it is enabled, so the bad value is set while it is
  // inactive. Index 1 from the earlier opening must survive.
  panel.customPrmotionalListNo = static_cast<CustomPrmotionalListNo>(7);
  object.SetActive(true);
  EXPECT_EQ(panel.listNoToGoIndex(), 1);
}

TEST_F(CrossPromotionTest, TheWidgetStaysHiddenWithoutTheFlagOrOffline) {
  JsonParsing& feed = AddFeed();
  // With a picture ready in slot 0, a hidden widget can only be due to the flag or the network.
  feed.GameImageArray[0]->sprite = Picture();
  CustomNativeAdAutoLoader& widget = AddWidget();
  for (const auto& [flag, offline] : {std::pair{false, false}, std::pair{true, true}}) {
    facade->showCustomNativeAdsFlag = flag;
    // The fixture's forceOnline stays true here, so the second pass also depends on forceOffline
    // taking precedence.
    engine.appInfo().forceOffline = offline;
    widget.gameObject().SetActive(true);
    Step(10);
    EXPECT_FALSE(widget.IconObject->activeSelf()) << flag << offline;
    EXPECT_FALSE(widget.IsInvoking("ChangeGame2")) << flag << offline;
    // Disabled at the end of each pass so that the next one goes through enabling again with the
    // new settings.
    widget.gameObject().SetActive(false);
  }
}

TEST_F(CrossPromotionTest, TheLargePanelPollsUntilTheFirstFourPicturesAndShowsNamesAsText) {
  // List 2 is registered before list 1, which leaves the first entry empty until the next line
  // fills it.
  JsonParsing& feed = AddFeed(1);
  AddFeed(0);
  feed.gameNames = {"<color=#FF0000>Red</color> Rally", "<b>Bold</b>", "Three", "Four"};
  GameObject& object = engine.CreateObject("Panel");
  object.SetActive(false);
  auto& panel = object.AddComponent<CustomNativeAdvanceAdAutoLoader>();
  GameObject& body = ui::UiFactory::CreateObject("Body", object);
  body.SetActive(false);
  panel.IconObject = &body;
  for (ui::Image* slot : Slots(body, 5)) {
    panel.GameImageArray.emplace_back(slot);
    // Hidden beforehand, so the later checks show that the panel itself switches the slots on once
    // the pictures are there.
    slot->gameObject().SetActive(false);
  }
  for (int i = 0; i < 3; ++i) {  // three name fields for four names
    auto& name = ui::UiFactory::CreateText("Name" + std::to_string(i), body, "", 30.0f);
    panel.GameNamesArray.emplace_back(&name);
  }
  container->customNativeAdvanceAdAutoLoader = &panel;
  // Selects the list and activates the panel in one call; the checks that follow hold without
  // running a frame.
  container->ShowCustomNativePanel(CustomPrmotionalListNo::ListNo2);

  EXPECT_EQ(panel.listNoToGoIndex(), 1);
  EXPECT_TRUE(body.activeSelf());
  ASSERT_TRUE(panel.GameNamesArray[0]);
  EXPECT_EQ(panel.GameNamesArray[0]->text, "<color=#FF0000>Red</color> Rally");
  EXPECT_FALSE(panel.GameNamesArray[0]->richText) << "markup shows as typed";
  EXPECT_EQ(panel.GameNamesArray[2]->text, "Three");
  StepSeconds(2.5);
  EXPECT_TRUE(panel.IsInvoking("CheckForAllImagesToDownload")) << "still polling";
  for (int i = 0; i < 4; ++i) feed.GameImageArray[static_cast<std::size_t>(i)]->sprite = Picture();
  StepSeconds(0.6);  // the poll at 3 s finds slots 0 to 3; slot 4 does not count
  // Polling stops once the four pictures are found, even though the feed's fifth slot is still
  // empty.
  EXPECT_FALSE(panel.IsInvoking("CheckForAllImagesToDownload"));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(panel.GameImageArray[static_cast<std::size_t>(i)]->gameObject().activeSelf()) << i;
  EXPECT_FALSE(panel.GameImageArray[4]->gameObject().activeSelf());
  object.SetActive(false);
  EXPECT_FALSE(body.activeSelf());
}

// The popup of list 2 with its document, pictures and the trigger inside a panel.
class ImagePopupTest : public CrossPromotionTest {
 protected:
  ChartboostManager& AddPopup(const std::string& firstGame) {
    // The id is pasted in between two raw strings without escaping, so it must not contain quotes
    // or backslashes. An empty id gives "FirstGameBundleID":"".
    Write("popup.json", R"({"FirstGameBundleID":")" + firstGame +
                            R"(","Gameurl1":"market://details?id=first",
                               "Gameurl2":"market://details?id=second"})");
    // Only the second picture is written here. Each test decides whether and when first.png
    // exists, which is what lets one of them start with a failed download.
    WritePicture("second.png", 6);
    GameObject& object = engine.CreateObject("Popup");
    auto& popup = object.AddComponent<ChartboostManager>();
    popup.serverlink = "file://popup.json";
    popup.ChartboostImageLink = "file://first.png";
    popup.ChartboostSecondImageLink = "file://second.png";
    GameObject& bg = ui::UiFactory::CreateObject("Bg", object);
    bg.SetActive(false);
    popup.ChartboostBg = &bg;
    popup.ChartboostImage = Slots(bg, 1)[0];
    // Replaces the whole array, so the popup sits at index 1 for list 2 and a popup from an
    // earlier pass is no longer referred to.
    container->chartboostManagersArray = {nullptr, &popup};
    return popup;
  }
  // Opens the large panel of list 2, whose trigger asks the popup to open, then closes it.
  void OpenPanel() {
    // The panel is built on the first call only; later calls open the same one again.
    if (!panel) {
      AddFeed(1);
      GameObject& object = engine.CreateObject("Panel");
      object.SetActive(false);
      panel = &object.AddComponent<CustomNativeAdvanceAdAutoLoader>();
      GameObject& trigger = ui::UiFactory::CreateObject("Trigger", object);
      trigger.AddComponent<promo::ShowNativeChartboost>();
      // The trigger is switched off itself, not just through its inactive parent, so activating
      // the panel alone does not enable it.
      trigger.SetActive(false);
      container->customNativeAdvanceAdAutoLoader = panel;
    }
    container->ShowCustomNativePanel(CustomPrmotionalListNo::ListNo2);
    // Closing makes the next call a fresh opening. The popup is a separate object, so tests can
    // still look at its state after the panel is closed.
    panel->gameObject().SetActive(false);
  }
  CustomNativeAdvanceAdAutoLoader* panel = nullptr;
};

TEST_F(ImagePopupTest, ThePopupNeverAdvertisesThisApp) {
  struct Case {
    std::string firstGame;
    bool first;
    const char* url;
  };
  // Only a first id equal to this app's own selects the second game. A different id and an empty
  // one both keep the first.
  for (const Case& c : {Case{Identifier, false, "market://details?id=second"},
                        Case{"com.example.other", true, "market://details?id=first"},
                        Case{"", true, "market://details?id=first"}}) {
    WritePicture("first.png", 4);
    ChartboostManager& popup = AddPopup(c.firstGame);
    ASSERT_TRUE(StepUntil([&] { return popup.imageDownloaded(); })) << c.firstGame;
    EXPECT_EQ(popup.firstImage(), c.first) << c.firstGame;
    EXPECT_EQ(popup.gameUrl(), c.url) << c.firstGame;
    // first.png is 4 wide and second.png is 6, so the width shows that the picture follows the
    // same choice as the link.
    EXPECT_EQ(popup.ChartboostImage->spriteSize().x, c.first ? 4 : 6) << c.firstGame;
    opened.clear();
    popup.GoToPlayStore();
    ASSERT_EQ(opened.size(), 1u);
    // Compares only the id, since a store link may be opened in its web form.
    EXPECT_NE(opened[0].find(c.first ? "id=first" : "id=second"), std::string::npos);
    // Destroys this pass's popup and runs a frame before the next pass creates another with the
    // same name and files.
    engine.Destroy(popup.gameObject());
    Step();
  }
}

TEST_F(ImagePopupTest, AnOpeningWhileThePictureIsMissingFetchesItAgainAndShowsNothing) {
  ChartboostManager& popup = AddPopup("com.example.other");  // first.png is not there yet
  // Waits for the first download to fail. The document has been read by then, so the link is known
  // while the picture is not.
  ASSERT_TRUE(StepUntil([&] { return log.Contains("first.png"); }));
  EXPECT_FALSE(popup.imageDownloaded());
  EXPECT_EQ(popup.gameUrl(), "market://details?id=first");

  WritePicture("first.png", 4);
  OpenPanel();
  EXPECT_FALSE(popup.ChartboostBg->activeSelf()) << "not shown by the request that fetches";
  ASSERT_TRUE(StepUntil([&] { return popup.imageDownloaded(); }));
  // A finished download does not open the popup by itself; it only makes the next request succeed.
  EXPECT_FALSE(popup.ChartboostBg->activeSelf());
  OpenPanel();
  EXPECT_TRUE(popup.ChartboostBg->activeSelf()) << "the next opening shows it";
  popup.CloseChartBoost();
  EXPECT_FALSE(popup.ChartboostBg->activeSelf());

  // The picture is loaded by now, so only the missing network can keep the popup closed.
  engine.appInfo().forceOffline = true;
  engine.appInfo().forceOnline = false;
  OpenPanel();
  EXPECT_FALSE(popup.ChartboostBg->activeSelf());
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "internet is not available"), 1);
}

TEST_F(ImagePopupTest, AStoreLinkThatIsNotAllowedIsIgnored) {
  Write(
      "popup.json",
      R"({"FirstGameBundleID":"x","Gameurl1":"file:///home","Gameurl2":"market://details?id=b"})");
  GameObject& object = engine.CreateObject("Popup");
  auto& popup = object.AddComponent<ChartboostManager>();
  popup.serverlink = "file://popup.json";
  ASSERT_TRUE(StepUntil([&] { return log.Contains("ignored a store link"); }));
  // "x" is not this app's id, so the first link is chosen and refused. The popup does not fall
  // back to the second link, though that one is allowed, and with no link the store button does
  // nothing.
  EXPECT_EQ(popup.gameUrl(), "");
  popup.GoToPlayStore();
  EXPECT_TRUE(opened.empty());
}

TEST_F(CrossPromotionTest, TheGameplaySwitchFollowsTheRemoteFlag) {
  GameObject& panel = engine.CreateObject("GameplayPromo");
  GameObject& holder = engine.CreateObject("Pause");
  holder.SetActive(false);
  auto& shouldShow = holder.AddComponent<promo::ShouldGamePlayNativeBeShown>();
  shouldShow.customGamePlayNativePanel = &panel;
  // The panel object starts out active, so the false pass proves that it is switched off and the
  // true pass that it is switched on again.
  for (const bool flag : {false, true}) {
    facade->showCustomNativeAdsFlag = flag;
    holder.SetActive(true);
    EXPECT_EQ(panel.activeSelf(), flag);
    // The flag is applied when the holder is enabled, so it has to be disabled between passes.
    holder.SetActive(false);
  }
  // Called while the holder is inactive, so hiding the panel does not depend on the component
  // being enabled.
  shouldShow.HideIcons();
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace trailhead::testing
