// A timed input script: raw input events at given moments, for tests and the host's --input.
//
// The script is a JSON list of events, in order:
//   [{"time": 0.5, "type": "touchDown", "finger": 0, "x": 100, "y": 200},
//    {"time": 0.6, "type": "touchMove", "finger": 0, "x": 140, "y": 200},
//    {"frame": 40, "type": "touchUp", "finger": 0, "x": 140, "y": 200},
//    {"frame": 41, "type": "mouseDown", "button": 0, "x": 10, "y": 20},
//    {"frame": 43, "type": "mouseUp"},
//    {"time": 2, "type": "mouseMove", "x": 30, "y": 40},
//    {"time": 2, "type": "scroll", "dx": 0, "dy": -1}]
// Each event has exactly one moment: "time", unscaled seconds since the engine started (it
// fires in the first frame whose unscaled time has reached it), or "frame", a frame number
// (the first frame is 1). Types: touchDown, touchMove, touchUp, touchCancel ("finger", "x",
// "y" required), mouseDown and mouseUp ("button" 0 left, 1 right, 2 middle, default 0; "x" and
// "y" optional, together), mouseMove ("x", "y"), scroll ("dx", "dy", default 0), text ("text":
// typed UTF-8, "\b" erasing a character and "\n" submitting). Positions are
// screen pixels from the bottom-left corner. An unknown type or field is an error.
// Events due in the same frame are fed in script order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"

namespace engine {

class InputScript {
 public:
  static constexpr std::size_t kMaxEvents = 100000;
  static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
  static constexpr double kMaxCoordinate = 1e6;  // pixels, either way
  static constexpr std::size_t kMaxText = 4096;  // bytes of one text event
  static constexpr double kMaxTime = 1e7;        // seconds
  static constexpr std::int64_t kMaxFrame = std::int64_t{1} << 40;

  // Null with `error` set ("<name>: [index]: what") when the text is not a valid script.
  static std::optional<InputScript> Parse(std::string_view text, std::string_view name,
                                          std::string* error);
  static std::optional<InputScript> Load(const std::filesystem::path& path, std::string* error);

  // Appends, in script order, the events not yet taken that are due at `frame` / `now`.
  void TakeDue(std::int64_t frame, double now, std::vector<InputEvent>* out);
  std::size_t Remaining() const { return events_.size() - taken_; }

 private:
  struct Entry {
    InputEvent event;
    bool byFrame = false;
    double time = 0;
    std::int64_t frame = 0;
  };
  std::vector<Entry> events_;
  std::vector<std::size_t> byTime_;   // indexes into events_, by time
  std::vector<std::size_t> byFrame_;  // indexes into events_, by frame
  std::size_t timeCursor_ = 0;
  std::size_t frameCursor_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace engine
