#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace trailhead::engine {

/// The authored settings: content/settings.json, with an optional file merged over it.
/// Values are read by JSON pointer ("/application/identifier"). Main thread only.
class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json document) : document_(std::move(document)) {}

  /// Loads `base` and merges `overlay` (when not empty) over it. On failure returns false
  /// and says why in `error`; the settings then hold what could be read.
  bool Load(const std::filesystem::path& base, const std::filesystem::path& overlay,
            std::string* error);
  /// Merges a JSON document over the current one (RFC 7386 merge patch).
  void Merge(const nlohmann::json& overlay);

  std::string GetString(const std::string& pointer, const std::string& fallback = {}) const;
  int GetInt(const std::string& pointer, int fallback = 0) const;
  double GetDouble(const std::string& pointer, double fallback = 0.0) const;
  bool GetBool(const std::string& pointer, bool fallback = false) const;
  /// The value at the pointer, or null.
  nlohmann::json Get(const std::string& pointer) const;
  const nlohmann::json& document() const { return document_; }

 private:
  nlohmann::json document_ = nlohmann::json::object();
};

}  // namespace trailhead::engine
