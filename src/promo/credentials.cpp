/*
 * Reads small flat JSON objects into records whose members are all optional strings. Each Parse
 * builds an empty record and passes ReadFlatObject a table pairing each key with the address of
 * the member it fills. One shared routine thus decides what counts as a failure, and the Parse
 * functions differ only in their tables.
 */
#include "promo/credentials.h"

#include <initializer_list>
#include <utility>

#include "platform/engine/json_reader.h"

namespace trailhead::promo {
namespace {

using Field = std::pair<const char*, std::optional<std::string>*>;

// Reads the string members `fields` of a flat root object. False, with the reason, when the
// text is not such a document; the caller then drops the record it was filling.
bool ReadFlatObject(std::string_view text, const std::string& name, std::string* error,
                    std::initializer_list<Field> fields) {
  engine::JsonReader reader;
  if (reader.ParseText(text, name)) {
    const engine::JsonValue root = reader.root();
    if (root.ExpectObject()) {
      // A member is assigned only after its value was read, so a key that yields no string leaves
      // its optional empty instead of holding an empty string.
      for (const auto& [key, field] : fields) {
        std::string value;
        if (root.Member(key).Get(&value)) *field = std::move(value);
      }
    }
  }
  // Tested after the loop because a failure at a later key can follow members already filled.
  // Success does not mean that a key was found, so callers still have to test each optional.
  if (reader.ok()) return true;
  if (error != nullptr) *error = reader.error();
  return false;
}

}  // namespace

std::optional<Credentials> Credentials::Parse(std::string_view text, const std::string& name,
                                              std::string* error) {
  // The table points into this local record, which therefore has to exist before the call and is
  // returned only if the call succeeds. A document holding just Gameurl3 gives a record with that
  // member set and the other three empty.
  Credentials record;
  if (!ReadFlatObject(text, name, error,
                      {{"Gameurl1", &record.Gameurl1},
                       {"Gameurl2", &record.Gameurl2},
                       {"Gameurl3", &record.Gameurl3},
                       {"Gameurl4", &record.Gameurl4}}))
    return std::nullopt;
  return record;
}

std::optional<NamesAndDescription> NamesAndDescription::Parse(std::string_view text,
                                                              const std::string& name,
                                                              std::string* error) {
  // The order of the table has no effect on the result, since each key carries its own
  // destination; Names() and Descriptions() regroup the members by game.
  NamesAndDescription record;
  if (!ReadFlatObject(text, name, error,
                      {{"GameName1", &record.GameName1},
                       {"GameDesc1", &record.GameDesc1},
                       {"GameName2", &record.GameName2},
                       {"GameDesc2", &record.GameDesc2},
                       {"GameName3", &record.GameName3},
                       {"GameDesc3", &record.GameDesc3},
                       {"GameName4", &record.GameName4},
                       {"GameDesc4", &record.GameDesc4}}))
    return std::nullopt;
  return record;
}

std::optional<ChartBoostCredentials> ChartBoostCredentials::Parse(std::string_view text,
                                                                  const std::string& name,
                                                                  std::string* error) {
  // FirstGameBundleID is stored as read; comparing it with the running app is left to
  // ChartboostManager::ApplyCredentials.
  ChartBoostCredentials record;
  if (!ReadFlatObject(text, name, error,
                      {{"FirstGameBundleID", &record.FirstGameBundleID},
                       {"Gameurl1", &record.Gameurl1},
                       {"Gameurl2", &record.Gameurl2}}))
    return std::nullopt;
  return record;
}

}  // namespace trailhead::promo
