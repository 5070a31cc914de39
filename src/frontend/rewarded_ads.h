#pragma once

namespace trailhead::frontend {

/// Where the menus' rewarded-video requests go. The ad facade sits above the front end (it
/// shortens the loading screen), so the first scene registers a request that reaches it, and
/// the stores ask through here. Until one is registered a request shows nothing and answers
/// false. Main thread only.
class RewardedAds {
 public:
  /// Asks for a rewarded video, AdMob first when `doForceAdmobAd`; true when a network was
  /// asked to show one.
  using Request = bool (*)(bool doForceAdmobAd);

  /// Replaces the request; nullptr makes the stores' requests do nothing again.
  static void Register(Request request) { request_ = request; }
  static bool Show(bool doForceAdmobAd) { return request_ != nullptr && request_(doForceAdmobAd); }

 private:
  inline static Request request_ = nullptr;
};

}  // namespace trailhead::frontend
