#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace trailhead::promo {

/// The links document of a promotion list: the store links of games 1 to 4. A key the
/// document leaves out stays empty here, and the link it stands for keeps its value.
struct Credentials {
  std::optional<std::string> Gameurl1;
  std::optional<std::string> Gameurl2;
  std::optional<std::string> Gameurl3;
  std::optional<std::string> Gameurl4;

  /// The four links in game order.
  std::array<const std::optional<std::string>*, 4> Links() const {
    return {&Gameurl1, &Gameurl2, &Gameurl3, &Gameurl4};
  }

  /// Reads a downloaded body. Nothing is read (nullopt, with the reason in `error`) when it
  /// is not JSON, its root is not an object, or one of the four keys is not a string; other
  /// keys are ignored. Pure; any thread.
  static std::optional<Credentials> Parse(std::string_view text, const std::string& name,
                                          std::string* error);
};

/// The names document of a promotion list: the names and descriptions of games 1 to 4, kept
/// the same way as the links.
struct NamesAndDescription {
  std::optional<std::string> GameName1;
  std::optional<std::string> GameDesc1;
  std::optional<std::string> GameName2;
  std::optional<std::string> GameDesc2;
  std::optional<std::string> GameName3;
  std::optional<std::string> GameDesc3;
  std::optional<std::string> GameName4;
  std::optional<std::string> GameDesc4;

  std::array<const std::optional<std::string>*, 4> Names() const {
    return {&GameName1, &GameName2, &GameName3, &GameName4};
  }
  std::array<const std::optional<std::string>*, 4> Descriptions() const {
    return {&GameDesc1, &GameDesc2, &GameDesc3, &GameDesc4};
  }

  /// As `Credentials::Parse`, for the eight keys of this document.
  static std::optional<NamesAndDescription> Parse(std::string_view text, const std::string& name,
                                                  std::string* error);
};

/// The image popup's document: which game comes first, and the store links of the first and
/// the second game.
struct ChartBoostCredentials {
  std::optional<std::string> FirstGameBundleID;
  std::optional<std::string> Gameurl1;
  std::optional<std::string> Gameurl2;

  /// As `Credentials::Parse`, for the three keys of this document.
  static std::optional<ChartBoostCredentials> Parse(std::string_view text, const std::string& name,
                                                    std::string* error);
};

}  // namespace trailhead::promo
