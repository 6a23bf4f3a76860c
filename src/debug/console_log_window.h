// The in-game log window: collects every log line, pops up by itself when an error is logged,
// and shows the lines newest first in coloured rich text, over at most three text blocks of
// about 10000 characters each. Scripts can show or hide it. Lines wait, bounded, in a list
// shared by every window until a window's fill step takes them. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui.h"

namespace mossbay {

// The log types the window tells apart (the engine logs errors, warnings and messages).
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class ConsoleLogWindow : public engine::Behaviour {
 public:
  static constexpr std::size_t kMaxPending = 1000;  // the oldest waiting line goes first
  static constexpr std::size_t kBlockChars = 10000;
  static constexpr std::size_t kMaxBlocks = 3;

  bool m_IsVisible = false;
  engine::Ref<engine::SceneObject> contentGo;  // its blocks are drawn in the scroll area
  engine::Ref<engine::SceneObject> panelGo;    // active while the panel shows
  engine::Ref<engine::SceneObject> clearBtn, closeBtn;

  // The formatted lines not yet shown and their types, in order (shared by all windows).
  static std::vector<std::string> m_logEntries();
  static std::vector<LogType> m_logTypeEntries();
  // Replaces the waiting lines, as given (already formatted); the shorter list decides.
  static void SetPending(const std::vector<std::string>& entries,
                         const std::vector<LogType>& types);
  static std::size_t PendingCount();
  static void ClearPending();

  void SetVisible(bool visible);
  void OnClick(engine::SceneObject* button);
  static std::string GetFormatLog(LogType type, std::string_view text);
  // The text blocks, newest first.
  const std::vector<std::string>& blocks() const { return blocks_; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void Fill();
  std::string& CurrentBlock();
  void OnGui();

  std::vector<std::string> blocks_;
  engine::Vec2 scroll_{0};
  bool hasCurrent_ = false;
  std::int64_t showAtFrame_ = -1;
  engine::Log::SubscriberId logSubscription_ = 0;
  engine::Gui::DrawerId drawer_ = 0;
};

void RegisterConsoleLogWindowTypes();

}  // namespace mossbay
