#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace trailhead::frontend {

/// The vehicle choice between mode and level selection: shows one display model at a time
/// with three gliding stat bars, steps through the vehicles, buys locked ones with the
/// wallet's coins and continues with an owned one. Vehicle 0 is always owned. Sits on the
/// vehicle selection panel itself; every field except the two marked is authored.
/// Main thread only.
class VehicleSelection : public engine::Component {
 public:
  engine::Ref<engine::GameObject> selectButton;
  engine::Ref<engine::GameObject> buyButton;
  engine::Ref<engine::GameObject> levelSelectionPanel;
  engine::Ref<engine::GameObject> notEnoughCashPanel;
  engine::Ref<engine::GameObject> storePanel;
  engine::Ref<engine::GameObject> mainPanel;
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> prevButton;
  engine::Ref<ui::Image> raceFillBar;
  engine::Ref<ui::Image> brakeFillBar;
  engine::Ref<ui::Image> handlingFillBar;
  engine::Ref<ui::Text> priceText;
  /// Not authored: the vehicle on display, and ownership as the panel knows it.
  int currentVehicle = 0;
  std::vector<bool> vehiclesUnlocked;
  /// One entry per vehicle, in the order the gameplay scene creates them; stats 0 to 1.
  std::vector<int> prices;
  std::vector<float> race;
  std::vector<float> brake;
  std::vector<float> handling;
  std::vector<engine::Ref<engine::GameObject>> vehicles;

  /// Fraction of the remaining distance each stat bar covers per frame.
  static constexpr float StatGlide = 0.05f;

  void Next();
  void Previous();
  void BuyVehicle();
  void OpenStore();
  void Back();
  void CloseNotEnoughCashPanel();
  void Continue();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  int lastIndex() const { return static_cast<int>(prices.size()) - 1; }
  bool IsOwned(int index) const;
  void ShowModel(int index, bool show);
  void RefreshButtons();
};

}  // namespace trailhead::frontend
