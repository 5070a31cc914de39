#pragma once

#include <functional>
#include <memory>

#include "frontend/scene_loader.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/text.h"
#include "platform/vehicle/touch_controls.h"
#include "world/drive_gauges.h"
#include "world/mini_map_view.h"

namespace trailhead::content {

/// What each button of the gameplay screens does when clicked; an empty one does nothing.
struct GameplayHudActions {
  std::function<void()> start;
  std::function<void()> pause;
  std::function<void()> resume;
  std::function<void()> home;
  std::function<void()> restart;
  std::function<void()> next;
  std::function<void()> resetCar;
  std::function<void()> resetJeep;
  std::function<void()> tripleReward;
  std::function<void()> skipLevel;
};

/// Everything the mission controller and the scene wire up, as built by BuildGameplayHud.
struct GameplayHud {
  engine::Ref<ui::Canvas> canvas;

  // The screens, each its own object; all start inactive.
  engine::Ref<engine::GameObject> gameplayPanel;
  engine::Ref<engine::GameObject> objectivePanel;
  engine::Ref<engine::GameObject> pausePanel;
  engine::Ref<engine::GameObject> missionCompletePanel;
  engine::Ref<engine::GameObject> missionFailPanel;
  engine::Ref<engine::GameObject> loadingPanel;
  engine::Ref<engine::GameObject> blackScreen;

  // Driving screen.
  engine::Ref<ui::Text> timerText;
  engine::Ref<ui::Image> parkingFillBar;  // its object starts inactive
  engine::Ref<ui::Button> pauseButton;
  engine::Ref<ui::Button> resetCarButton;
  engine::Ref<ui::Button> resetJeepButton;
  engine::Ref<vehicle::TouchControls> touchControls;  // its target is left empty
  /// Keeps every control of the driving screen clear of the screen's cut-outs.
  engine::Ref<ui::SafeArea> safeArea;
  /// Left for the scene to give its picture, route and viewpoint.
  engine::Ref<world::MiniMapView> miniMap;
  engine::Ref<ui::Text> distanceText;
  engine::Ref<world::DriveGauges> gauges;

  // Objective screen.
  engine::Ref<ui::Text> writeText;
  engine::Ref<ui::Button> startButton;

  // Pause screen.
  engine::Ref<ui::Button> resumeButton;
  engine::Ref<ui::Button> pauseRestartButton;
  engine::Ref<ui::Button> pauseHomeButton;

  // Completion screen.
  engine::Ref<ui::Text> completionTimeText;  // how long the mission took
  engine::Ref<ui::Text> levelCompleteRewardText;
  engine::Ref<ui::Text> coinsTextGameComplete;
  engine::Ref<ui::Button> nextButton;
  engine::Ref<ui::Button> completeRestartButton;
  engine::Ref<ui::Button> completeHomeButton;
  engine::Ref<engine::GameObject> completeOffers;   // the row of offers, starts inactive
  engine::Ref<ui::Button> tripleRewardButton;       // inside the row
  engine::Ref<ui::Button> completeSkipLevelButton;  // inside the row, starts inactive

  // Fail screen and the message shown over the view before it.
  engine::Ref<ui::Text> failReasonText;
  engine::Ref<ui::Text> coinsTextGameover;
  engine::Ref<ui::Button> failRestartButton;
  engine::Ref<ui::Button> failHomeButton;
  engine::Ref<ui::Button> skipLevelButton;  // its object starts inactive
  engine::Ref<ui::Text> failText;           // its object starts inactive

  // Loading screen.
  engine::Ref<frontend::SceneLoader> sceneLoader;
  engine::Ref<ui::Image> loadingBar;
  engine::Ref<ui::Text> loadingValueText;
};

/// Builds the gameplay scene's interface on a new canvas "GameplayCanvas" in the scene being
/// built: the driving screen (under everything), the objective, pause, completion and fail
/// screens, the fail message, the black cover and the loading screen (on top), every screen
/// inactive. Each button calls its action. The driving screen keeps to the safe area of the
/// settings of the current engine. Main thread.
GameplayHud BuildGameplayHud(const GameplayHudActions& actions);

}  // namespace trailhead::content
