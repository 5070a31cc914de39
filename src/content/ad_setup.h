#pragma once

namespace trailhead::engine {
class Settings;
}

namespace trailhead::content {

/// The first scene's advertising objects, each long-lived: the consent controller, both
/// network controllers and the ad facade with its overlay templates. Ad-unit ids, the test
/// device, network B's key and the facade's authored switches come from the settings
/// ("/ads/..."). The remote flags downloader goes beside them when "/remote/flagsUrl" names
/// an address; a value of the wrong kind or an unknown name is logged with its key and the
/// authored default kept. Main thread, while the first scene is being built.
void AddAds(const engine::Settings& settings);

}  // namespace trailhead::content
