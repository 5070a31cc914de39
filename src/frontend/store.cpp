#include "frontend/store.h"

namespace trailhead::frontend {

void Store::OpenStore() {
  if (storePanel) storePanel->SetActive(true);
}

void Store::CloseStore() {
  if (storePanel) storePanel->SetActive(false);
}

}  // namespace trailhead::frontend
