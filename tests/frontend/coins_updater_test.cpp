/*
 * Checks that a coin label writes the wallet's balance between its two extension texts when it is
 * enabled, and again when the wallet changes while it stays enabled. MakeLabel builds the label,
 * and the tests then change the wallet and compare the text.
 */
#include <gtest/gtest.h>

#include "frontend/coins_updater.h"
#include "platform/ui/text.h"
#include "tests/frontend/selection_fixture.h"

namespace trailhead::testing {
namespace {
using frontend::CoinsUpdater;

class CoinsUpdaterTest : public SelectionTest {
 protected:
  CoinsUpdater& MakeLabel(const char* left = "", const char* right = "") {
    engine::GameObject& object = engine::GameObject::Create("CoinsText");
    ui::Text& text = object.AddComponent<ui::Text>();
    // A text that no balance produces, so a label that failed to write on being enabled would
    // show.
    text.text = "unset";
    // Added disabled, so that the extensions are in place when it first writes.
    auto& updater = object.AddComponent<CoinsUpdater>();
    updater.SetEnabled(false);
    updater.coinsText = &text;
    updater.leftExtensionText = left;
    updater.rightExtensionText = right;
    updater.SetEnabled(true);
    return updater;
  }
};

TEST_F(CoinsUpdaterTest, LabelsFollowTheWalletWithTheirExtensions) {
  wallet->Coins(1500);
  CoinsUpdater& plain = MakeLabel();
  CoinsUpdater& framed = MakeLabel("x", "");
  EXPECT_EQ(plain.coinsText->text, "1500");
  EXPECT_EQ(framed.coinsText->text, "x1500");

  wallet->AddCoins(-1500);
  EXPECT_EQ(plain.coinsText->text, "0");
  EXPECT_EQ(framed.coinsText->text, "x0");
}

TEST_F(CoinsUpdaterTest, DisabledLabelStaysPutUntilEnabledAgain) {
  wallet->Coins(10);
  CoinsUpdater& label = MakeLabel("", " coins");
  const int listening = wallet->onCoinsUpdate.listenerCount();
  // Disabling takes the label off the wallet's event, so the 99 goes unseen. Enabling must both
  // read the balance afresh and listen again, which the later 7 shows.
  label.SetEnabled(false);
  EXPECT_EQ(wallet->onCoinsUpdate.listenerCount(), listening - 1);
  wallet->Coins(99);
  EXPECT_EQ(label.coinsText->text, "10 coins");

  label.SetEnabled(true);
  EXPECT_EQ(label.coinsText->text, "99 coins");
  wallet->Coins(7);
  EXPECT_EQ(label.coinsText->text, "7 coins");
}

}  // namespace
}  // namespace trailhead::testing
