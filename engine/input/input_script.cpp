/*
 * Reads a JSON list into events kept in script order, then hands them out as their moments arrive.
 * Parse refuses the whole script at the first problem it meets; on success it builds two index
 * lists, sorted by time and by frame, over the same events. TakeDue moves one cursor along each
 * list and puts what is due back into script order. The cursors only move forward, so each event
 * is given once and a script can't be rewound.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/storage/file_io.h"

namespace engine {
namespace {

constexpr double kTimeTolerance = 1e-6;  // frame times are sums of float deltas

using Json = nlohmann::json;

const std::map<std::string, InputEventKind, std::less<>>& Kinds() {
  static const std::map<std::string, InputEventKind, std::less<>> kinds = {
      {"touchDown", InputEventKind::TouchDown}, {"touchMove", InputEventKind::TouchMove},
      {"touchUp", InputEventKind::TouchUp},     {"touchCancel", InputEventKind::TouchCancel},
      {"mouseDown", InputEventKind::MouseDown}, {"mouseUp", InputEventKind::MouseUp},
      {"mouseMove", InputEventKind::MouseMove}, {"scroll", InputEventKind::MouseScroll},
      {"text", InputEventKind::Text},
  };
  return kinds;
}

// Fields each type may carry, besides "time", "frame" and "type".
std::set<std::string> AllowedFields(InputEventKind kind) {
  switch (kind) {
    case InputEventKind::TouchDown:
    case InputEventKind::TouchMove:
    case InputEventKind::TouchUp:
    case InputEventKind::TouchCancel:
      return {"finger", "x", "y"};
    case InputEventKind::MouseDown:
    case InputEventKind::MouseUp:
      return {"button", "x", "y"};
    case InputEventKind::MouseMove:
      return {"x", "y"};
    case InputEventKind::MouseScroll:
      return {"dx", "dy"};
    case InputEventKind::Text:
      return {"text"};
  }
  return {};
}

bool IsTouch(InputEventKind k) {
  return k == InputEventKind::TouchDown || k == InputEventKind::TouchMove ||
         k == InputEventKind::TouchUp || k == InputEventKind::TouchCancel;
}

// Readers for the fields of one event. A wrong value returns false with a message in `error`; in
// Number and Integer a missing field returns true with `present` false, which leaves the choice of
// default to the caller. It refers to the item and the error string, so it must not outlive them.
struct EventReader {
  const Json& item;
  std::string* error;
  std::string place;

  bool Fail(std::string_view what) {
    if (error) *error = place + ": " + std::string(what);
    return false;
  }

  // A bounded number; `present` says whether the field was there.
  bool Number(const char* key, double limit, float* out, bool* present) {
    auto it = item.find(key);
    *present = it != item.end();
    // A missing field leaves *out alone, which is how an omitted "dx" stays 0.
    if (!*present) return true;
    if (!it->is_number()) return Fail(std::string("\"") + key + "\" must be a number");
    double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > limit)
      return Fail(std::string("\"") + key + "\" is out of range");
    *out = static_cast<float>(v);
    return true;
  }

  bool Integer(const char* key, std::int64_t lo, std::int64_t hi, std::int64_t* out,
               bool* present) {
    auto it = item.find(key);
    *present = it != item.end();
    if (!*present) return true;
    if (!it->is_number_integer()) return Fail(std::string("\"") + key + "\" must be an integer");
    // Non-negative integers are parsed as unsigned, and one above INT64_MAX would turn negative in
    // the conversion; 9223372036854775808 is refused here instead. 40.0 is parsed as a float and
    // has already failed above.
    bool fits = !it->is_number_unsigned() ||
                it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX);
    std::int64_t v = fits ? it->get<std::int64_t>() : 0;
    if (!fits || v < lo || v > hi) return Fail(std::string("\"") + key + "\" is out of range");
    *out = v;
    return true;
  }

  bool Position(bool required, InputEvent* e) {
    bool hasX = false, hasY = false;
    if (!Number("x", InputScript::kMaxCoordinate, &e->position.x, &hasX)) return false;
    if (!Number("y", InputScript::kMaxCoordinate, &e->position.y, &hasY)) return false;
    if (hasX != hasY) return Fail("\"x\" and \"y\" go together");
    if (required && !hasX) return Fail("\"x\" and \"y\" are required");
    // False lets a mouse press or release act where the mouse already is.
    e->hasPosition = hasX;
    return true;
  }
};

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view name,
                                              std::string* error) {
  auto fail = [&](std::string what) -> std::optional<InputScript> {
    if (error) *error = std::string(name) + ": " + what;
    return std::nullopt;
  };
  // Without exceptions a syntax error comes back as a discarded value, tested next.
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_array()) return fail("expected a list of events");
  if (doc.size() > kMaxEvents) return fail("more than " + std::to_string(kMaxEvents) + " events");

  InputScript script;
  script.events_.reserve(doc.size());
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const Json& item = doc[i];
    std::string place = std::string(name) + ": [" + std::to_string(i) + "]";
    std::string why;
    EventReader r{item, &why, place};
    // The reader's messages already carry the script name and index, so `failed` copies them
    // unchanged while `fail` adds the name.
    auto failed = [&]() -> std::optional<InputScript> {
      if (error) *error = why;
      return std::nullopt;
    };
    if (!item.is_object()) return fail("[" + std::to_string(i) + "]: expected an event object");
    auto type = item.find("type");
    if (type == item.end() || !type->is_string()) {
      r.Fail("\"type\" is required");
      return failed();
    }
    auto kind = Kinds().find(type->get<std::string>());
    if (kind == Kinds().end()) {
      r.Fail("unknown type \"" + type->get<std::string>() + "\"");
      return failed();
    }
    Entry entry;
    entry.event.kind = kind->second;
    std::set<std::string> allowed = AllowedFields(entry.event.kind);
    // Refusing unknown keys catches misspelled optional fields: {"type": "mouseUp", "buton": 1}
    // would otherwise release button 0.
    for (auto it = item.begin(); it != item.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "time" || key == "frame" || allowed.count(key)) continue;
      r.Fail("unknown field \"" + key + "\"");
      return failed();
    }

    bool hasTime = false, hasFrame = false;
    float seconds = 0;
    if (!r.Number("time", kMaxTime, &seconds, &hasTime)) return failed();
    if (!r.Integer("frame", 1, kMaxFrame, &entry.frame, &hasFrame)) return failed();
    if (hasTime == hasFrame) {
      r.Fail("exactly one of \"time\" and \"frame\" is required");
      return failed();
    }
    if (hasTime) {
      // Number checked the value but returned it as a float, whose steps near 1000000 seconds are
      // 0.0625, too coarse for the sort and for TakeDue.
      entry.time = item["time"].get<double>();  // the unrounded value
      // Number bounds only the magnitude, so negatives are refused here.
      if (entry.time < 0) {
        r.Fail("\"time\" is out of range");
        return failed();
      }
    }
    entry.byFrame = hasFrame;

    InputEvent& e = entry.event;
    bool present = false;
    std::int64_t value = 0;
    if (IsTouch(e.kind)) {
      if (!r.Integer("finger", 0, INT32_MAX, &value, &present)) return failed();
      if (!present) {
        r.Fail("\"finger\" is required");
        return failed();
      }
      e.finger = static_cast<int>(value);
      if (!r.Position(true, &e)) return failed();
    } else if (e.kind == InputEventKind::MouseDown || e.kind == InputEventKind::MouseUp) {
      if (!r.Integer("button", 0, 2, &value, &present)) return failed();
      e.button = present ? static_cast<int>(value) : 0;
      if (!r.Position(false, &e)) return failed();
    } else if (e.kind == InputEventKind::MouseMove) {
      if (!r.Position(true, &e)) return failed();
    } else if (e.kind == InputEventKind::Text) {
      e.hasPosition = false;
      auto text = item.find("text");
      // get_ref throws on another type, so the string test has to come first.
      if (text == item.end() || !text->is_string() ||
          text->get_ref<const std::string&>().size() > kMaxText) {
        r.Fail("\"text\" must be a string of at most " + std::to_string(kMaxText) + " bytes");
        return failed();
      }
      e.text = text->get<std::string>();
    } else {
      e.hasPosition = false;
      // `present` is ignored here: either axis may be missing, and both missing gives a zero
      // scroll.
      if (!r.Number("dx", kMaxCoordinate, &e.scroll.x, &present)) return failed();
      if (!r.Number("dy", kMaxCoordinate, &e.scroll.y, &present)) return failed();
    }
    script.events_.push_back(entry);
  }

  // For events at time 2, time 0.5 and frame 3, in that order, byTime_ ends up as [1, 0] and
  // byFrame_ as [2].
  for (std::size_t i = 0; i < script.events_.size(); ++i) {
    (script.events_[i].byFrame ? script.byFrame_ : script.byTime_).push_back(i);
  }
  const auto& ev = script.events_;
  std::stable_sort(script.byTime_.begin(), script.byTime_.end(),
                   [&](std::size_t a, std::size_t b) { return ev[a].time < ev[b].time; });
  std::stable_sort(script.byFrame_.begin(), script.byFrame_.end(),
                   [&](std::size_t a, std::size_t b) { return ev[a].frame < ev[b].frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path,
                                             std::string* error) {
  ReadFileResult r = ReadFileBounded(path, kMaxFileBytes);
  if (r.error == ReadFileError::TooLarge) {
    if (error) *error = path.string() + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
    return std::nullopt;
  }
  if (!r.ok()) {
    if (error) *error = path.string() + ": cannot read" + (r.detail.empty() ? "" : ": " + r.detail);
    return std::nullopt;
  }
  return Parse(r.bytes, path.string(), error);
}

// With events at time 2, time 0.5 and frame 3, a first call at frame 3 and 2.1 seconds collects
// indexes 1, 0, 2 and sorts them to 0, 1, 2. Events of skipped frames aren't lost: the comparisons
// take everything up to the given moment.
void InputScript::TakeDue(std::int64_t frame, double now, std::vector<InputEvent>* out) {
  std::vector<std::size_t> due;
  // Relies on the sorted list: the first entry not yet due ends the scan. The tolerance lets an
  // event at 0.6 fire when the summed time is 0.5999995.
  while (timeCursor_ < byTime_.size() && events_[byTime_[timeCursor_]].time <= now + kTimeTolerance)
    due.push_back(byTime_[timeCursor_++]);
  while (frameCursor_ < byFrame_.size() && events_[byFrame_[frameCursor_]].frame <= frame)
    due.push_back(byFrame_[frameCursor_++]);
  std::sort(due.begin(), due.end());
  // Copies, appended behind whatever the caller already has in the list; events_ keeps its size,
  // which Remaining relies on.
  for (std::size_t i : due) out->push_back(events_[i].event);
  taken_ += due.size();
}

}  // namespace engine
