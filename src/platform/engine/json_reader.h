#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace trailhead::engine {

/// Whether a member must be there.
enum class Presence { Optional, Required };

class JsonValue;

/// Reads one authored or downloaded JSON document without trusting it: the file must be a
/// readable regular file, the text valid JSON nested at most `MaxDepth` deep, and every value
/// is checked for its kind and range before it is read. The first problem is kept, as
/// "<document>: <JSON pointer>: <why>", and every later read is a no-op that leaves its output
/// as it was, so a reader fills a record top to bottom and checks `ok()` once at the end.
/// Not thread-safe; one reader per thread (a worker may own one).
class JsonReader {
 public:
  static constexpr int MaxDepth = 64;

  /// Reads `file`. False (with the error) when it is missing, a directory, unreadable, not
  /// JSON or nested too deep.
  bool ParseFile(const std::filesystem::path& file);
  /// Reads `text`; `name` stands for the file in messages (an address, "--config"...).
  bool ParseText(std::string_view text, std::string name);
  /// Reads a document already held in memory (built by code, or parsed with its own bounds).
  void Adopt(nlohmann::json document, std::string name);

  bool ok() const { return error_.empty(); }
  /// The first problem met, "<name>: <pointer>: <why>" (no pointer for the whole document).
  const std::string& error() const { return error_; }
  /// The file or name given to Parse*.
  const std::string& name() const { return name_; }

  /// Records a problem at `pointer` unless one was recorded before. Readers call it for
  /// problems of meaning ("must be \"ice\" or \"ground\"") so that they read like the rest.
  void Fail(const std::string& pointer, const std::string& why);

  /// The whole document (absent before a successful parse).
  JsonValue root();
  /// The parsed document itself, for code that merges documents.
  const nlohmann::json& document() const { return document_; }

 private:
  bool Parse(std::string_view text);

  nlohmann::json document_;
  std::string name_;
  std::string error_;
};

/// One value of a document being read, by its JSON pointer; it may be absent (a member that
/// is not there). Cheap to copy; valid while its reader lives.
class JsonValue {
 public:
  JsonValue(JsonReader& reader, const nlohmann::json* value, std::string pointer)
      : reader_(&reader), value_(value), pointer_(std::move(pointer)) {}

  bool present() const { return value_ != nullptr; }
  const std::string& pointer() const { return pointer_; }
  JsonReader& reader() const { return *reader_; }
  bool IsObject() const { return present() && value_->is_object(); }
  bool IsArray() const { return present() && value_->is_array(); }
  bool IsString() const { return present() && value_->is_string(); }
  bool IsNumber() const { return present() && value_->is_number(); }
  bool IsBool() const { return present() && value_->is_boolean(); }

  /// A member of an object (absent when this is not an object or has no such key).
  JsonValue Member(std::string_view key) const;
  /// An element of an array (absent when out of range).
  JsonValue Element(std::size_t index) const;
  /// Elements of an array, 0 for anything else.
  std::size_t size() const;

  /// Fails unless this is an object (or an array); an absent value fails only if required.
  bool ExpectObject(Presence presence = Presence::Required) const;
  bool ExpectArray(Presence presence = Presence::Required) const;
  /// The member `key`, required to be there: fails with "is missing" when it is not.
  JsonValue Require(std::string_view key) const;

  /// Reads this value into `out`, checking its kind (and range). An absent value, or any value
  /// once the reader has failed, leaves `out` untouched; true when `out` was written.
  bool Get(std::string* out) const;
  /// A string, or null for "none".
  bool Get(std::optional<std::string>* out) const;
  bool Get(bool* out) const;
  bool Get(double* out, double min = -std::numeric_limits<double>::max(),
           double max = std::numeric_limits<double>::max()) const;
  /// Finite numbers only, stored as float.
  bool Get(float* out, float min = -std::numeric_limits<float>::max(),
           float max = std::numeric_limits<float>::max()) const;
  /// Whole numbers only ("must be a whole number"), within [min, max].
  bool Get(int* out, int min = std::numeric_limits<int>::min(),
           int max = std::numeric_limits<int>::max()) const;

  /// Reads member `key` into `out`: a missing optional member keeps the default that `out`
  /// holds, a missing required one fails. Overloaded for every scalar `Get` takes, so a
  /// record's field table can call `object.Read(key, &record.field)` for each of its fields.
  template <class T>
  bool Read(std::string_view key, T* out, Presence presence = Presence::Optional) const {
    const JsonValue member = presence == Presence::Required ? Require(key) : Member(key);
    return member.Get(out);
  }
  /// Reads member `key` within a range.
  template <class T>
  bool ReadInRange(std::string_view key, T* out, T min, T max,
                   Presence presence = Presence::Optional) const {
    const JsonValue member = presence == Presence::Required ? Require(key) : Member(key);
    return member.Get(out, min, max);
  }

  /// Calls `each(element)` for every element of the array member `key` (a missing optional
  /// member calls nothing; a member that is not an array fails).
  template <class Each>
  void ForEach(std::string_view key, Presence presence, Each each) const {
    const JsonValue list = presence == Presence::Required ? Require(key) : Member(key);
    if (!list.ExpectArray(Presence::Optional)) return;
    for (std::size_t i = 0; i < list.size() && reader_->ok(); ++i) each(list.Element(i));
  }
  /// Reads an array member of records with `read(element) -> T`.
  template <class T, class ReadOne>
  void ReadList(std::string_view key, std::vector<T>* out, Presence presence, ReadOne read) const {
    ForEach(key, presence, [&](const JsonValue& element) { out->push_back(read(element)); });
  }

  /// Records a problem at this value's pointer.
  void Fail(const std::string& why) const { reader_->Fail(pointer_, why); }

 private:
  // Whether this value may be read: present and the reader still without a problem.
  bool Readable() const { return present() && reader_->ok(); }

  JsonReader* reader_;
  const nlohmann::json* value_;
  std::string pointer_;
};

/// `key` escaped as one JSON pointer token ("a/b" reads "a~1b").
std::string JsonPointerToken(std::string_view key);

}  // namespace trailhead::engine
