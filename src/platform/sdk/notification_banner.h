#pragma once

#include <deque>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace trailhead::ui {
class Text;
}

namespace trailhead::sdk {

/// The in-game banner of a notification that falls due while the game runs: a dark rounded
/// card along the top of the screen with the title and the body, shown for `ShowSeconds` of
/// real time, then the next one waiting. Its canvas draws above the game's screens and below
/// full-screen ads. Main thread only.
class NotificationBanner : public engine::Component {
 public:
  static constexpr float ShowSeconds = 4.0f;

  /// Builds the banner's objects under this component's object (hidden).
  void Awake() override;
  void Update() override;

  /// Queues a banner; shown at once when none is showing.
  void Show(const std::string& title, const std::string& body);
  bool showing() const { return showing_; }
  /// The title and body on screen now (empty when hidden).
  const std::string& shownTitle() const { return shownTitle_; }
  const std::string& shownBody() const { return shownBody_; }

 private:
  struct Entry {
    std::string title;
    std::string body;
  };
  void ShowNext();

  engine::Ref<engine::GameObject> card_;
  engine::Ref<ui::Text> title_;
  engine::Ref<ui::Text> body_;
  std::deque<Entry> waiting_;
  std::string shownTitle_;
  std::string shownBody_;
  float hideAt_ = 0.0f;
  bool showing_ = false;
};

}  // namespace trailhead::sdk
