#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace trailhead::engine {

/// The authored settings: content/settings.json, with an optional file merged over it.
/// Values are read by JSON pointer ("/application/identifier"); a value that is missing reads
/// as the caller's fallback, and so does one of another kind, with a warning (once per pointer).
/// Main thread only.
class Settings {
 public:
  Settings();
  ~Settings();
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;

  /// Loads `base` and merges `overlay` (when not empty) over it. On failure returns false
  /// and says why in `error` ("<file>: <why>"); the settings then hold what could be read.
  bool Load(const std::filesystem::path& base, const std::filesystem::path& overlay,
            std::string* error);
  /// Merges a JSON object given as text over the current settings (RFC 7386 merge patch);
  /// `name` stands for its origin in the error. False, with nothing merged, when it is not one.
  bool MergeText(std::string_view text, const std::string& name, std::string* error);

  std::string GetString(const std::string& pointer, const std::string& fallback = {}) const;
  /// Numbers outside int's range read as the fallback; fractions are cut toward zero.
  int GetInt(const std::string& pointer, int fallback = 0) const;
  double GetDouble(const std::string& pointer, double fallback = 0.0) const;
  bool GetBool(const std::string& pointer, bool fallback = false) const;
  /// "/performance/optimisations" (true when unset): whether the game may take the shortcuts
  /// that leave what a player sees as it was. Read once per change of the settings, since
  /// some shortcuts ask every frame.
  bool optimisations() const;
  /// Whether anything is set at the pointer.
  bool Has(const std::string& pointer) const;
  /// The value at the pointer as JSON text, for readers of whole objects; empty when unset.
  std::string GetJson(const std::string& pointer) const;

 private:
  struct Document;
  std::unique_ptr<Document> document_;
  mutable std::optional<bool> optimisations_;
};

}  // namespace trailhead::engine
