// The on-screen developer overlay: collects every log line into four bounded lists (errors,
// warnings, other messages, all), opens by itself on an error or when eight fingers touch the
// screen, and shows either the grid of declared commands or a log window. One overlay exists
// at a time and it survives scene changes. Main thread.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_widgets.h"
#include "src/debug/daddy_command.h"

namespace mossbay {

enum class PrintType { Error = 0, Warning = 1, Normal = 2, All = 3 };

// A list of formatted entries keeping the newest kMaxEntries.
class DaddyLogList {
 public:
  static constexpr std::size_t kMaxEntries = 1000;
  void Add(std::string entry);
  void Clear() { entries_.clear(); }
  std::string Text() const;
  const std::deque<std::string>& entries() const { return entries_; }

 private:
  std::deque<std::string> entries_;
};

class Daddy : public engine::Behaviour {
 public:
  float BackgroundOpacity = 0.5f;
  engine::Color BackgroundColor{0, 0, 0, 1};
  std::int32_t padding = 5;
  engine::gui::Style styleContainer, styleButton, styleText;
  bool destroying = false;
  std::int32_t mSelect = -1;
  std::int32_t mLastSelect = 0;
  PrintType mPrintType = PrintType::All;
  float heightValue = 0;
  engine::Vec2 scrollPos{1, 1};
  std::vector<std::string> inputStrs;
  DaddyLogList errorLog, warningLog, normalLog, allLog;
  bool isOpen = false;
  bool isLogWindowOpen = false;

  // The overlay: the one in the scene, else one made (see the .cpp); null only when none could
  // be made.
  static Daddy* Instance();
  // Creates the scene object "Daddy" with the overlay when none exists.
  static void Start();
  // The registered commands, in registration order.
  static std::vector<DaddyCommandAttribute>& attributes();

  void OpenOrCloseWindow(bool open) { isLogWindowOpen = open; }
  std::string PrintEntries() const;
  const DaddyLogList& List(PrintType type) const;
  void AddLogEntry(PrintType type, std::string_view format, std::string_view condition,
                   std::string_view stackTrace);
  void HandleLog(std::string_view condition, std::string_view stackTrace, engine::LogLevel type);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void RegisterCommands();
  void OnGui();
  void DrawCommandGrid();
  void DrawLogWindow();

  engine::Log::SubscriberId logSubscription_ = 0;
  engine::Gui::DrawerId drawer_ = 0;
};

void RegisterDaddyTypes();

}  // namespace mossbay
