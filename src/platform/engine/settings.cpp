#include "platform/engine/settings.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

namespace trailhead::engine {
namespace {
bool ReadJson(const std::filesystem::path& path, nlohmann::json* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read settings file " + path.string();
    return false;
  }
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    *error = "settings file " + path.string() + " is not a JSON object";
    return false;
  }
  *out = std::move(parsed);
  return true;
}
}  // namespace

bool Settings::Load(const std::filesystem::path& base, const std::filesystem::path& overlay,
                    std::string* error) {
  nlohmann::json document;
  if (!ReadJson(base, &document, error)) return false;
  document_ = std::move(document);
  if (!overlay.empty()) {
    nlohmann::json patch;
    if (!ReadJson(overlay, &patch, error)) return false;
    Merge(patch);
  }
  return true;
}

void Settings::Merge(const nlohmann::json& overlay) { document_.merge_patch(overlay); }

nlohmann::json Settings::Get(const std::string& pointer) const {
  try {
    const nlohmann::json::json_pointer at(pointer);
    return document_.contains(at) ? document_.at(at) : nlohmann::json();
  } catch (const nlohmann::json::exception&) {
    return nlohmann::json();
  }
}

std::string Settings::GetString(const std::string& pointer, const std::string& fallback) const {
  const nlohmann::json value = Get(pointer);
  return value.is_string() ? value.get<std::string>() : fallback;
}

int Settings::GetInt(const std::string& pointer, int fallback) const {
  const nlohmann::json value = Get(pointer);
  if (!value.is_number()) return fallback;
  // A hand-edited file may hold anything; a number outside int's range reads as the fallback
  // rather than being converted with undefined results.
  const double number = value.get<double>();
  if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
      number > std::numeric_limits<int>::max())
    return fallback;
  return value.is_number_integer() ? static_cast<int>(value.get<std::int64_t>())
                                   : static_cast<int>(number);
}

double Settings::GetDouble(const std::string& pointer, double fallback) const {
  const nlohmann::json value = Get(pointer);
  return value.is_number() ? value.get<double>() : fallback;
}

bool Settings::GetBool(const std::string& pointer, bool fallback) const {
  const nlohmann::json value = Get(pointer);
  return value.is_boolean() ? value.get<bool>() : fallback;
}

}  // namespace trailhead::engine
