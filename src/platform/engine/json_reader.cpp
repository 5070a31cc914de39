#include "platform/engine/json_reader.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace trailhead::engine {
namespace {

using nlohmann::json;

// Thrown from the parser's callback to stop at the first value nested too deep.
struct TooDeep {
  std::string pointer;
};

// Follows the parser through the document, so that a problem met while parsing can name the
// value it was in: the member being read, or the element of a list about to be read.
class PathTracker {
 public:
  std::string Pointer() const {
    std::string pointer;
    for (const Frame& frame : frames_) {
      if (!frame.array && !frame.hasKey) break;
      pointer += "/" + (frame.array ? std::to_string(frame.count) : JsonPointerToken(frame.key));
    }
    return pointer;
  }

  bool Event(int depth, json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (depth >= JsonReader::MaxDepth) throw TooDeep{Pointer()};
        frames_.push_back({event == json::parse_event_t::array_start, 0, {}, false});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        EndValue();
        break;
      case json::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) {
          frames_.back().key = parsed.get<std::string>();
          frames_.back().hasKey = true;
        }
        break;
      case json::parse_event_t::value:
        EndValue();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array;
    std::size_t count;  // elements completed, for a list
    std::string key;
    bool hasKey;  // a member is being read, for an object
  };
  // A value is complete: a problem after it belongs to its parent, or to the next element.
  void EndValue() {
    if (frames_.empty()) return;
    if (frames_.back().array) {
      ++frames_.back().count;
    } else {
      frames_.back().hasKey = false;
    }
  }
  std::vector<Frame> frames_;
};

std::string Message(const std::string& name, const std::string& pointer, const std::string& why) {
  return pointer.empty() ? name + ": " + why : name + ": " + pointer + ": " + why;
}

// Why `file` cannot be read as a document, or empty when it can be opened.
std::string FileProblem(const std::filesystem::path& file) {
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(file, code);
  if (status.type() == std::filesystem::file_type::not_found) return "does not exist";
  if (code) return "cannot be read (" + code.message() + ")";
  if (std::filesystem::is_directory(status)) return "is a directory, not a file";
  if (!std::filesystem::is_regular_file(status)) return "is not a regular file";
  return {};
}

}  // namespace

std::string JsonPointerToken(std::string_view key) {
  std::string token;
  for (const char c : key) {
    if (c == '~') {
      token += "~0";
    } else if (c == '/') {
      token += "~1";
    } else {
      token += c;
    }
  }
  return token;
}

bool JsonReader::ParseFile(const std::filesystem::path& file) {
  name_ = file.string();
  error_.clear();
  document_ = json();
  if (const std::string problem = FileProblem(file); !problem.empty()) {
    Fail("", problem);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || in.bad()) {
    Fail("", "cannot be read");
    return false;
  }
  return Parse(text.str());
}

bool JsonReader::ParseText(std::string_view text, std::string name) {
  name_ = std::move(name);
  error_.clear();
  document_ = json();
  return Parse(text);
}

void JsonReader::Adopt(nlohmann::json document, std::string name) {
  name_ = std::move(name);
  error_.clear();
  document_ = std::move(document);
}

bool JsonReader::Parse(std::string_view text) {
  PathTracker tracker;
  const json::parser_callback_t follow = [&tracker](int depth, json::parse_event_t event,
                                                    json& parsed) {
    return tracker.Event(depth, event, parsed);
  };
  try {
    document_ = json::parse(text.begin(), text.end(), follow);
  } catch (const TooDeep& deep) {
    document_ = json();
    Fail(deep.pointer, "is nested deeper than " + std::to_string(MaxDepth) + " levels");
    return false;
  } catch (const json::parse_error& failure) {
    document_ = json();
    Fail(tracker.Pointer(),
         "is not valid JSON (at byte " + std::to_string(failure.byte) + ", " +
             (failure.byte >= text.size() ? "the text ends too early" : "unexpected text") + ")");
    return false;
  } catch (const json::out_of_range&) {
    // A number beyond a double's range ("1e999") is valid JSON that no reader can hold.
    document_ = json();
    Fail(tracker.Pointer(), "holds a number too large to read");
    return false;
  } catch (const json::exception& failure) {
    document_ = json();
    Fail(tracker.Pointer(), std::string("cannot be read: ") + failure.what());
    return false;
  }
  return true;
}

void JsonReader::Fail(const std::string& pointer, const std::string& why) {
  if (error_.empty()) error_ = Message(name_, pointer, why);
}

JsonValue JsonReader::root() { return JsonValue(*this, ok() ? &document_ : nullptr, ""); }

JsonValue JsonValue::Member(std::string_view key) const {
  const std::string pointer = pointer_ + "/" + JsonPointerToken(key);
  if (!IsObject()) return JsonValue(*reader_, nullptr, pointer);
  const auto found = value_->find(key);
  return JsonValue(*reader_, found != value_->end() ? &*found : nullptr, pointer);
}

JsonValue JsonValue::Element(std::size_t index) const {
  const std::string pointer = pointer_ + "/" + std::to_string(index);
  if (!IsArray() || index >= value_->size()) return JsonValue(*reader_, nullptr, pointer);
  return JsonValue(*reader_, &(*value_)[index], pointer);
}

std::size_t JsonValue::size() const { return IsArray() ? value_->size() : 0; }

bool JsonValue::ExpectObject(Presence presence) const {
  if (!present()) {
    if (presence == Presence::Required) Fail("is missing");
    return false;
  }
  if (!value_->is_object()) Fail("must be an object");
  return reader_->ok();
}

bool JsonValue::ExpectArray(Presence presence) const {
  if (!present()) {
    if (presence == Presence::Required) Fail("is missing");
    return false;
  }
  if (!value_->is_array()) Fail("must be a list");
  return reader_->ok();
}

JsonValue JsonValue::Require(std::string_view key) const {
  JsonValue member = Member(key);
  // A missing member of something that is not an object is that thing's problem.
  if (present() && !value_->is_object()) {
    Fail("must be an object");
  } else if (!member.present()) {
    member.Fail("is missing");
  }
  return member;
}

bool JsonValue::Get(std::string* out) const {
  if (!Readable()) return false;
  if (!value_->is_string()) {
    Fail("must be a string");
    return false;
  }
  *out = value_->get<std::string>();
  return true;
}

bool JsonValue::Get(std::optional<std::string>* out) const {
  if (!Readable()) return false;
  if (value_->is_null()) {
    out->reset();
    return true;
  }
  if (!value_->is_string()) {
    Fail("must be a string or null");
    return false;
  }
  *out = value_->get<std::string>();
  return true;
}

bool JsonValue::Get(bool* out) const {
  if (!Readable()) return false;
  if (!value_->is_boolean()) {
    Fail("must be true or false");
    return false;
  }
  *out = value_->get<bool>();
  return true;
}

bool JsonValue::Get(double* out, double min, double max) const {
  if (!Readable()) return false;
  if (!value_->is_number()) {
    Fail("must be a number");
    return false;
  }
  const double number = value_->get<double>();
  if (!std::isfinite(number) || number < min || number > max) {
    Fail("is out of range");
    return false;
  }
  *out = number;
  return true;
}

bool JsonValue::Get(float* out, float min, float max) const {
  double number = 0.0;
  if (!Get(&number, min, max)) return false;
  *out = static_cast<float>(number);
  return true;
}

bool JsonValue::Get(int* out, int min, int max) const {
  if (!Readable()) return false;
  if (!value_->is_number_integer()) {
    Fail("must be a whole number");
    return false;
  }
  // Unsigned values beyond the signed range must not wrap into range.
  if (value_->is_number_unsigned() &&
      (max < 0 || value_->get<std::uint64_t>() > static_cast<std::uint64_t>(max))) {
    Fail("is out of range");
    return false;
  }
  const std::int64_t number = value_->get<std::int64_t>();
  if (number < min || number > max) {
    Fail("is out of range");
    return false;
  }
  *out = static_cast<int>(number);
  return true;
}

}  // namespace trailhead::engine
