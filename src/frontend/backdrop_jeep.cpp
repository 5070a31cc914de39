#include "frontend/backdrop_jeep.h"

#include "progress/player_prefs_handler.h"

namespace trailhead::frontend {

void BackdropJeep::Update() {
  int current = progress::PlayerPrefsHandler::CurrentVehicle();
  // An index outside the list shows the free jeep rather than none.
  if (current < 0 || current >= static_cast<int>(models.size())) current = 0;
  if (current == shown_) return;
  shown_ = current;
  for (std::size_t i = 0; i < models.size(); ++i)
    if (engine::GameObject* model = models[i].get())
      model->SetActive(static_cast<int>(i) == current);
}

}  // namespace trailhead::frontend
