/*
 * Carries log lines from the engine's log to rich text on screen. The subscriber set up in OnStart
 * puts each line into the shared pending ring, OnLateUpdate empties the ring into blocks_, and
 * OnGui draws those blocks while the panel is active. Filling does not depend on visibility, so a
 * hidden window gathers text too; with several windows, the first one to fill takes the waiting
 * lines. An error also calls SetVisible, whose effect on the panel comes in a later OnUpdate.
 */
#include "src/debug/console_log_window.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/gui/gui_widgets.h"
#include "engine/input/screen.h"
#include "src/debug/console_log_pending.h"

namespace mossbay {
namespace {

// The three engine levels map to Error, Warning and Log, so Assert and Exception can reach the
// ring only through SetPending.
LogType TypeOf(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Error:
      return LogType::Error;
    case engine::LogLevel::Warning:
      return LogType::Warning;
    case engine::LogLevel::Info:
      break;
  }
  return LogType::Log;
}

std::string Entry(const detail::PendingLine& line) {
  // Text given to SetPending is already wrapped, so entries read from m_logEntries can be put back
  // without gaining a second set of tags.
  if (line.formatted) return line.message;
  return "<b>" + line.message + "</b>\n<size=20>" + line.stackTrace + "</size>";
}

engine::SceneObject* Child(engine::SceneObject* parent, const char* name) {
  engine::SceneObject* o = engine::SceneObject::Create(name, parent->scene());
  o->transform()->SetParent(parent->transform(), false);
  return o;
}

}  // namespace

std::vector<std::string> ConsoleLogWindow::m_logEntries() {
  const auto& p = detail::Pending();
  std::vector<std::string> out;
  out.reserve(p.count);
  for (std::size_t i = 0; i < p.count; ++i) out.push_back(Entry(p.At(i)));
  return out;
}

// Index i here belongs to index i of m_logEntries as long as nothing is pushed or filled between
// the two calls.
std::vector<LogType> ConsoleLogWindow::m_logTypeEntries() {
  const auto& p = detail::Pending();
  std::vector<LogType> out;
  for (std::size_t i = 0; i < p.count; ++i) out.push_back(p.At(i).type);
  return out;
}

void ConsoleLogWindow::SetPending(const std::vector<std::string>& entries,
                                  const std::vector<LogType>& types) {
  auto& p = detail::Pending();
  p.Clear();
  // Push drops the oldest line once the ring is full: of 1200 entries given, the last 1000 remain.
  for (std::size_t i = 0; i < std::min(entries.size(), types.size()); ++i) {
    detail::PendingLine& line = p.Push();
    line.type = types[i];
    line.message = entries[i];
    line.stackTrace.clear();
    line.formatted = true;
  }
}

std::size_t ConsoleLogWindow::PendingCount() {
  return detail::Pending().count;
}
void ConsoleLogWindow::ClearPending() {
  detail::Pending().Clear();
}

std::string ConsoleLogWindow::GetFormatLog(LogType type, std::string_view text) {
  const char* open = nullptr;
  switch (type) {
    case LogType::Error:
    case LogType::Exception:
      open = "<color=red>";
      break;
    case LogType::Warning:
      open = "<color=yellow>";
      break;
    case LogType::Assert:
    case LogType::Log:
      open = "<color=white>";
      break;
  }
  // A value outside the enum gets no colour, and its text is left out.
  if (!open) return "\n";
  // The newline goes in front because Fill inserts at the start of a block, where it separates the
  // entry from whatever is placed above it later.
  return "\n" + std::string(open) + std::string(text) + "</color>";
}

void ConsoleLogWindow::OnCreate() {
  // Without a template the panel's parts are made here.
  engine::SceneObject* self = sceneObject();
  // The panel comes first, since the other parts are created as its children. A part that is
  // already set is kept.
  if (!panelGo) panelGo = engine::Ref<engine::SceneObject>(Child(self, "Panel"));
  if (!contentGo) contentGo = engine::Ref<engine::SceneObject>(Child(panelGo.get(), "Content"));
  if (!clearBtn) clearBtn = engine::Ref<engine::SceneObject>(Child(panelGo.get(), "ClearButton"));
  if (!closeBtn) closeBtn = engine::Ref<engine::SceneObject>(Child(panelGo.get(), "CloseButton"));
  panelGo->SetActive(false);
  m_IsVisible = false;
  self->KeepAcrossLoads();
  engine::Ref<ConsoleLogWindow> me(this);
  // The drawer holds a Ref and checks it on each call, rather than relying on a bare this pointer.
  drawer_ = engine::Gui::AddDrawer([me] {
    if (ConsoleLogWindow* w = me.get(); w && w->IsActiveAndEnabled()) w->OnGui();
  });
}

void ConsoleLogWindow::OnStart() {
  engine::Ref<ConsoleLogWindow> me(this);
  logSubscription_ = engine::Log::Subscribe([me](const engine::LogLine& line) {
    ConsoleLogWindow* w = me.get();
    if (!w) return;
    const LogType type = TypeOf(line.level);
    if (type == LogType::Error || type == LogType::Exception) w->SetVisible(true);
    // Push may hand back a used slot with its old contents, so all four fields have to be set.
    // Assigning into the strings lets them reuse their storage.
    detail::PendingLine& slot = detail::Pending().Push();
    slot.type = type;
    slot.message.assign(line.text);
    slot.stackTrace.assign(line.context);
    slot.formatted = false;
  });
}

void ConsoleLogWindow::OnDestroy() {
  if (logSubscription_) engine::Log::Unsubscribe(logSubscription_);
  if (drawer_) engine::Gui::RemoveDrawer(drawer_);
  logSubscription_ = drawer_ = 0;
}

// m_IsVisible changes at once, but the panel follows later: a call in frame 100 sets showAtFrame_
// to 101, and the first OnUpdate from that frame on activates it. Hiding acts immediately and
// resets showAtFrame_ to -1, which cancels a show still due. Repeating the current state does
// nothing, so a run of errors does not keep postponing the panel.
void ConsoleLogWindow::SetVisible(bool visible) {
  if (visible == m_IsVisible) return;
  m_IsVisible = visible;
  if (visible) {
    showAtFrame_ = engine::Time::FrameCount() + 1;  // the show routine waits one frame
  } else {
    showAtFrame_ = -1;
    if (panelGo) panelGo->SetActive(false);
  }
}

void ConsoleLogWindow::OnUpdate() {
  if (showAtFrame_ >= 0 && engine::Time::FrameCount() >= showAtFrame_) {
    showAtFrame_ = -1;
    if (panelGo) panelGo->SetActive(true);
  }
}

void ConsoleLogWindow::OnLateUpdate() {
  Fill();
}

// Returns the block that takes the next line, opening a new one at the front when needed. The size
// is checked before the insertion, so a block may pass the limit by one entry: at 9990 characters
// it still accepts an entry of 50 and ends at 10040, and the following line opens a new block.
// With three blocks present, the text of the last one is discarded. The reference holds only until
// the next call, which may shift the vector.
std::string& ConsoleLogWindow::CurrentBlock() {
  if (!hasCurrent_ || blocks_.front().size() > kBlockChars) {
    if (blocks_.size() >= kMaxBlocks) {  // the oldest block is reused at the top
      std::string reused = std::move(blocks_.back());
      blocks_.pop_back();
      reused.clear();
      blocks_.insert(blocks_.begin(), std::move(reused));
    } else {
      blocks_.insert(blocks_.begin(), std::string());
    }
    hasCurrent_ = true;
  }
  return blocks_.front();
}

void ConsoleLogWindow::Fill() {
  auto& pending = detail::Pending();
  if (pending.count == 0) return;
  for (std::size_t i = 0; i < pending.count; ++i) {
    const detail::PendingLine& line = pending.At(i);
    // Asked for again on each line, as the previous one may have filled the block.
    std::string& block = CurrentBlock();
    block.insert(0, GetFormatLog(line.type, Entry(line)));  // newest at the top
  }
  pending.Clear();
}

void ConsoleLogWindow::OnClick(engine::SceneObject* button) {
  // This line is itself logged, so it waits in the ring and can show up in the window after a
  // clear, which empties only blocks_.
  engine::Log::Info("clicked:" + (button ? button->name() : std::string()));
  if (!button) return;
  const bool isClear = clearBtn && button == clearBtn.get();
  const bool isClose = closeBtn && button == closeBtn.get();
  if (!isClear && !isClose) return;
  blocks_.clear();
  // Makes CurrentBlock open a new block instead of calling front() on an empty vector.
  hasCurrent_ = false;
  if (isClose) SetVisible(false);
}

void ConsoleLogWindow::OnGui() {
  if (!panelGo || !panelGo->activeInHierarchy()) return;
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  engine::gui::Style style{engine::Color{1, 1, 1, 1}, engine::Color{0.1f, 0.1f, 0.1f, 0.9f}, 8};
  // Centred over 80% of the screen: at 1920 by 1080 it starts at 192, 108 and measures 1536 by
  // 864.
  engine::gui::BeginWindow("ConsoleLogWindow", engine::Rect{w * 0.1f, h * 0.1f, w * 0.8f, h * 0.8f},
                           style);
  engine::SceneObject* clicked = nullptr;
  if (clearBtn && clearBtn->activeInHierarchy() && engine::gui::Button("Clear", {120, 50}))
    clicked = clearBtn.get();
  engine::gui::SameLine();
  if (closeBtn && closeBtn->activeInHierarchy() && engine::gui::Button("Close", {120, 50}))
    clicked = closeBtn.get();
  if (contentGo && contentGo->activeInHierarchy()) {
    // The offset returned by EndScrollArea is passed in again on the next draw, which keeps the
    // scroll position.
    engine::gui::BeginScrollArea("Blocks", engine::Vec2{0}, scroll_);
    for (const std::string& block : blocks_) engine::gui::RichLabel(block, style.text);
    scroll_ = engine::gui::EndScrollArea();
  }
  engine::gui::EndWindow();
  // Handled after EndWindow because OnClick may empty blocks_ and deactivate the panel, which the
  // drawing above still reads.
  if (clicked) OnClick(clicked);
}

void RegisterConsoleLogWindowTypes() {
  engine::Types::Register<ConsoleLogWindow>("ConsoleLogWindow")
      .Base<engine::Behaviour>()
      .Field("contentGo", &ConsoleLogWindow::contentGo)
      .Field("panelGo", &ConsoleLogWindow::panelGo)
      .Field("clearBtn", &ConsoleLogWindow::clearBtn)
      .Field("closeBtn", &ConsoleLogWindow::closeBtn);
}

}  // namespace mossbay
