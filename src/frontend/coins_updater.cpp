#include "frontend/coins_updater.h"

#include <exception>
#include <string>

#include "foundation/debug_extensions.h"
#include "progress/data_container.h"

namespace trailhead::frontend {
namespace {

// A failure while touching the label or the wallet is worth a log line, but the caller still
// has to see it.
template <class F>
void Logged(F&& work) {
  try {
    work();
  } catch (const std::exception& error) {
    foundation::DebugExtensions::LogError(std::string(error.what()));
    throw;
  }
}

}  // namespace

void CoinsUpdater::UpdateCoins() {
  progress::Data_Container* wallet = progress::Data_Container::Instance();
  if (!coinsText || wallet == nullptr) return;
  coinsText->text = leftExtensionText + std::to_string(wallet->Coins()) + rightExtensionText;
}

void CoinsUpdater::OnEnable() {
  Logged([this] {
    UpdateCoins();
    progress::Data_Container* wallet = progress::Data_Container::Instance();
    if (wallet == nullptr) return;
    // The listener stays tied to the wallet it was added to, so a later wallet never gets
    // a stray removal.
    wallet_ = wallet;
    listener_ = wallet->onCoinsUpdate.AddListener([this] { UpdateCoins(); });
  });
}

void CoinsUpdater::OnDisable() {
  Logged([this] {
    if (wallet_ && listener_ != 0) wallet_->onCoinsUpdate.RemoveListener(listener_);
    wallet_.Reset();
    listener_ = 0;
  });
}

}  // namespace trailhead::frontend
