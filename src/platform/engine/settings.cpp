#include "platform/engine/settings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/json_reader.h"
#include "platform/engine/log.h"

namespace trailhead::engine {

struct Settings::Document {
  nlohmann::json json = nlohmann::json::object();
  std::set<std::string> warned;

  // The value at the pointer, or nullptr (a malformed pointer included).
  const nlohmann::json* Find(const std::string& pointer) const {
    try {
      const nlohmann::json::json_pointer at(pointer);
      return json.contains(at) ? &json.at(at) : nullptr;
    } catch (const nlohmann::json::exception&) {
      return nullptr;
    }
  }

  // The value at the pointer when it is of the asked kind. A value of another kind is an
  // authoring mistake: it is said once per pointer, and the caller's fallback is used.
  const nlohmann::json* Find(const std::string& pointer, bool (nlohmann::json::*isKind)() const,
                             const char* kind) {
    const nlohmann::json* value = Find(pointer);
    if (value == nullptr || (value->*isKind)()) return value;
    if (warned.insert(pointer).second)
      Log::Warning("settings: " + pointer + ": must be " + kind + "; using the default");
    return nullptr;
  }
};

namespace {

// Members an overlay may set; far above any real settings file.
constexpr std::size_t MaxMergedMembers = 100000;

// The JSON merge patch, with a stack of its own instead of recursion, and bounded: an overlay
// nested or sized beyond reason is refused rather than run the merge out of stack or time.
bool MergePatch(nlohmann::json& target, const nlohmann::json& patch, const std::string& name,
                std::string* error) {
  struct Step {
    nlohmann::json* target;
    const nlohmann::json* patch;
    int depth;
  };
  std::vector<Step> pending{{&target, &patch, 0}};
  std::size_t members = 0;
  while (!pending.empty()) {
    const Step step = pending.back();
    pending.pop_back();
    if (!step.patch->is_object()) {
      *step.target = *step.patch;
      continue;
    }
    if (!step.target->is_object()) *step.target = nlohmann::json::object();
    for (auto member = step.patch->begin(); member != step.patch->end(); ++member) {
      if (++members > MaxMergedMembers || step.depth >= JsonReader::MaxDepth) {
        *error = name + ": too large or nested too deep to merge";
        return false;
      }
      if (member.value().is_null()) {
        step.target->erase(member.key());
      } else {
        // Members of an object keep their place while others are added.
        pending.push_back({&(*step.target)[member.key()], &member.value(), step.depth + 1});
      }
    }
  }
  return true;
}

bool ReadObject(JsonReader& reader, const std::filesystem::path& file, std::string* error) {
  if (reader.ParseFile(file)) reader.root().ExpectObject();
  if (reader.ok()) return true;
  *error = reader.error();
  return false;
}
}  // namespace

Settings::Settings() : document_(std::make_unique<Document>()) {}
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

bool Settings::Load(const std::filesystem::path& base, const std::filesystem::path& overlay,
                    std::string* error) {
  JsonReader reader;
  if (!ReadObject(reader, base, error)) return false;
  document_->json = reader.document();
  optimisations_.reset();
  if (overlay.empty()) return true;
  if (!ReadObject(reader, overlay, error)) return false;
  // Merged into a copy, so that a refused overlay leaves the settings as they were.
  nlohmann::json merged = document_->json;
  if (!MergePatch(merged, reader.document(), overlay.string(), error)) return false;
  document_->json = std::move(merged);
  optimisations_.reset();
  return true;
}

bool Settings::MergeText(std::string_view text, const std::string& name, std::string* error) {
  JsonReader reader;
  if (reader.ParseText(text, name)) reader.root().ExpectObject();
  if (!reader.ok()) {
    *error = reader.error();
    return false;
  }
  nlohmann::json merged = document_->json;
  if (!MergePatch(merged, reader.document(), name, error)) return false;
  document_->json = std::move(merged);
  optimisations_.reset();
  return true;
}

bool Settings::optimisations() const {
  if (!optimisations_) optimisations_ = GetBool("/performance/optimisations", true);
  return *optimisations_;
}

bool Settings::Has(const std::string& pointer) const { return document_->Find(pointer) != nullptr; }

std::string Settings::GetString(const std::string& pointer, const std::string& fallback) const {
  const nlohmann::json* value = document_->Find(pointer, &nlohmann::json::is_string, "a string");
  return value != nullptr ? value->get<std::string>() : fallback;
}

int Settings::GetInt(const std::string& pointer, int fallback) const {
  const nlohmann::json* value = document_->Find(pointer, &nlohmann::json::is_number, "a number");
  if (value == nullptr) return fallback;
  // A hand-edited file may hold anything; a number outside int's range reads as the fallback
  // rather than being converted with undefined results.
  const double number = value->get<double>();
  if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
      number > std::numeric_limits<int>::max())
    return fallback;
  return value->is_number_integer() ? static_cast<int>(value->get<std::int64_t>())
                                    : static_cast<int>(number);
}

double Settings::GetDouble(const std::string& pointer, double fallback) const {
  const nlohmann::json* value = document_->Find(pointer, &nlohmann::json::is_number, "a number");
  return value != nullptr ? value->get<double>() : fallback;
}

bool Settings::GetBool(const std::string& pointer, bool fallback) const {
  const nlohmann::json* value =
      document_->Find(pointer, &nlohmann::json::is_boolean, "true or false");
  return value != nullptr ? value->get<bool>() : fallback;
}

std::string Settings::GetJson(const std::string& pointer) const {
  const nlohmann::json* value = document_->Find(pointer);
  return value != nullptr ? value->dump() : std::string();
}

}  // namespace trailhead::engine
