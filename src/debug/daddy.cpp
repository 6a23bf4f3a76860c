/*
 * Keeps one developer overlay alive, feeds it log lines and draws it. OnCreate settles which Daddy
 * survives, records it in the shared Statics and builds the button list; a duplicate marks itself
 * destroying and drops out. OnEnable hooks the survivor to the log and the GUI: HandleLog formats
 * a line into the bounded lists, and OnGui draws nothing, the command grid or the log window,
 * depending on isOpen and isLogWindowOpen. Both views share scrollPos. Commands must be declared
 * before OnCreate runs, because the list is built there.
 */
#include "src/debug/daddy.h"

#include <cstdio>
#include <limits>

#include "engine/assets/resources.h"
#include "engine/core/document.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"

namespace mossbay {
namespace {

constexpr int kOpeningTouches = 8;
// Added to scrollPos.y for each log line, also while the overlay is closed, so the view moves on
// towards the newest entries.
constexpr float kScrollPerLine = 200;

struct Statics {
  engine::Ref<Daddy> instance;
  bool instantiated = false;
  std::vector<DaddyCommandAttribute> attributes;
};

Statics& St() {
  return engine::StaticReset::Hold([] { return Statics{}; });
}

// The default text form of a local date and time, "12/27/2026 1:05:09 PM".
std::string LocalNowText() {
  const engine::LocalCalendarTime t = engine::Time::WallLocalNow();
  // Hours 0 and 12 both show as 12: 0 gives 12 AM, 12 gives 12 PM, and 13 gives 1 PM.
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  char text[48];
  std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", t.month, t.day, t.year, hour12,
                t.minute, t.second, t.hour < 12 ? "AM" : "PM");
  return text;
}

// Replaces {0} with a and {1} with b in one pass over the format, so inserted text is not searched
// again. With format "{0}:{1}", a "x" and b "{0}" the result is "x:{0}"; a log message containing
// such marks stays as it was.
std::string Fill(std::string_view format, std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(format.size() + a.size() + b.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format.substr(i, 3) == "{0}") {
      out += a;
      i += 2;
    } else if (format.substr(i, 3) == "{1}") {
      out += b;
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

void DaddyLogList::Add(std::string entry) {
  // Dropping the oldest first keeps the size within kMaxEntries: entry 1001 pushes out the first.
  if (entries_.size() >= kMaxEntries) entries_.pop_front();
  entries_.push_back(std::move(entry));
}

std::string DaddyLogList::Text() const {
  std::string text;
  for (const auto& e : entries_) text += e;
  return text;
}

std::vector<DaddyCommandAttribute>& Daddy::attributes() {
  return St().attributes;
}

// Tries the recorded overlay, then one in the scene, then the DaddyPrefab template, then a bare
// object with the component added. A template that loads but carries no Daddy leaves found null
// and so also ends at the bare object.
Daddy* Daddy::Instance() {
  Statics& s = St();
  if (Daddy* d = s.instance.get(); d && !d->IsMarkedForDestroy()) return d;
  Daddy* found = engine::FindFirstOfType<Daddy>();
  if (!found) {
    if (auto tmpl = engine::Resources::Load<engine::Template>("DaddyPrefab")) {
      if (engine::SceneObject* made = engine::Instantiate(*tmpl))
        found = made->GetComponent<Daddy>();
    }
    if (!found) {
      engine::Log::Info("Failed to load default Daddy prefab...");
      found = engine::SceneObject::Create("ScreenLogger")->AddComponent<Daddy>();
    }
  }
  // An overlay whose OnCreate gave way to another one must not be recorded or handed to callers.
  if (!found || found->destroying) {
    engine::Log::Error("Problem during the creation of Daddy");
    return nullptr;
  }
  s.instance = engine::Ref<Daddy>(found);
  s.instantiated = true;
  return found;
}

void Daddy::Start() {
  if (Daddy* d = St().instance.get(); d && !d->IsMarkedForDestroy()) return;
  if (engine::FindFirstOfType<Daddy>()) return;
  engine::SceneObject::Create("Daddy")->AddComponent<Daddy>();
}

void Daddy::OnCreate() {
  Statics& s = St();
  Daddy* other = s.instance.get();
  if (!other || other->IsMarkedForDestroy()) {
    // Overlays already giving way are passed over, otherwise two new ones could each yield to the
    // other and none would remain.
    for (Daddy* d : engine::FindAllOfType<Daddy>(true)) {
      if (d != this && !d->destroying && !d->IsMarkedForDestroy()) other = d;
    }
  }
  if (other && other != this && !other->IsMarkedForDestroy()) {
    engine::Log::Info("Destroying Daddy Script, already exists...");
    // Set so that OnEnable skips the log and GUI hooks, and Instance refuses this object, if
    // either meets it before it is gone.
    destroying = true;
    engine::Destroy(sceneObject());
    return;
  }
  s.instance = engine::Ref<Daddy>(this);
  engine::Color background = BackgroundColor;
  // BackgroundOpacity replaces the alpha of BackgroundColor, so the defaults give 0.5, not 1. The
  // styles take copies: changing these fields after OnCreate does not reach them.
  background.a = BackgroundOpacity;
  styleContainer = {engine::Color{0, 1, 0, 1}, background, static_cast<float>(padding)};
  styleButton = {engine::Color{1, 0.92f, 0.016f, 1}, background, static_cast<float>(padding)};
  styleText = {engine::Color{1, 1, 1, 1}, engine::Color{0, 0, 0, 0}, 0};
  sceneObject()->KeepAcrossLoads();
  RegisterCommands();
}

void Daddy::RegisterCommands() {
  auto& list = attributes();
  // The list lives in the statics and outlasts an overlay; without clearing it, a later overlay
  // would show the commands twice.
  list.clear();
  list.reserve(16);
  for (const DaddyCommandDeclaration& d : DaddyCommands::Declarations()) {
    if (d.labels.empty()) continue;
    if (!d.method) {
      engine::Log::Error("Method " + d.typeName + "." + d.methodName +
                         " takes the wrong arguments for a rule checker.");
      continue;
    }
    for (const std::string& label : d.labels) {
      list.push_back({d.methodName, label, d.method});
      engine::Log::Info("add :" + label);
    }
  }
  // inputStrs runs parallel to the command list: the grid reports an index into the labels, and
  // DrawCommandGrid picks the command with it. Change one and the other must follow.
  inputStrs.clear();
  for (const auto& a : list) inputStrs.push_back(a.msg);
}

void Daddy::OnEnable() {
  if (destroying) return;
  // The callbacks hold a Ref and look it up on each call, so one that fires after the overlay is
  // gone does nothing.
  engine::Ref<Daddy> self(this);
  logSubscription_ = engine::Log::Subscribe([self](const engine::LogLine& line) {
    if (Daddy* d = self.get()) d->HandleLog(line.text, line.context, line.level);
  });
  drawer_ = engine::Gui::AddDrawer([self] {
    if (Daddy* d = self.get(); d && d->IsActiveAndEnabled()) d->OnGui();
  });
}

void Daddy::OnDisable() {
  if (logSubscription_) engine::Log::Unsubscribe(logSubscription_);
  if (drawer_) engine::Gui::RemoveDrawer(drawer_);
  // Zero means not hooked, which lets OnDestroy call this after a normal disable without removing
  // anything twice.
  logSubscription_ = drawer_ = 0;
}

void Daddy::OnDestroy() {
  OnDisable();
  Statics& s = St();
  // A destroyed duplicate must leave the record of the surviving overlay alone.
  if (s.instance.get() == this) s.instance = {};
}

void Daddy::OnUpdate() {
  if (engine::Input::TouchCount() >= kOpeningTouches) isOpen = true;
}

const DaddyLogList& Daddy::List(PrintType type) const {
  switch (type) {
    case PrintType::Error:
      return errorLog;
    case PrintType::Warning:
      return warningLog;
    case PrintType::Normal:
      return normalLog;
    case PrintType::All:
      break;
  }
  return allLog;
}

std::string Daddy::PrintEntries() const {
  return List(mPrintType).Text();
}

// Fills message and stack into an entry, then the time and that entry into the caller's format.
// The line goes to one severity list and to allLog, each trimmed on its own: after one error and
// 1000 plain messages the error is still in errorLog but has left allLog.
void Daddy::AddLogEntry(PrintType type, std::string_view format, std::string_view condition,
                        std::string_view stackTrace) {
  const std::string entry = Fill("<b>{0}</b>\n<size=14>{1}</size>\n\n", condition, stackTrace);
  std::string line = Fill(format, LocalNowText(), entry);
  DaddyLogList* list = type == PrintType::Error     ? &errorLog
                       : type == PrintType::Warning ? &warningLog
                                                    : &normalLog;
  list->Add(line);
  allLog.Add(std::move(line));
}

void Daddy::HandleLog(std::string_view condition, std::string_view stackTrace,
                      engine::LogLevel type) {
  scrollPos.y += kScrollPerLine;
  switch (type) {
    case engine::LogLevel::Error:
      // Opens the overlay on the view last chosen, which need not be the log window.
      isOpen = true;
      AddLogEntry(PrintType::Error, "{0}:\n<color=red>{1}</color>", condition, stackTrace);
      break;
    case engine::LogLevel::Warning:
      AddLogEntry(PrintType::Warning, "{0}:\n<color=yellow>{1}</color>", condition, stackTrace);
      break;
    case engine::LogLevel::Info:
      AddLogEntry(PrintType::Normal, "{0}:\n<color=white>{1}</color>", condition, stackTrace);
      break;
  }
}

void Daddy::OnGui() {
  if (!isOpen) return;
  if (isLogWindowOpen) {
    DrawLogWindow();
  } else {
    DrawCommandGrid();
  }
}

void Daddy::DrawCommandGrid() {
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  const engine::Rect area{1, 1, w - 1, h - 1};
  engine::gui::BeginWindow("Daddy", area, styleContainer);
  engine::gui::BeginScrollArea("Commands", engine::Vec2{0}, scrollPos);
  mSelect = engine::gui::SelectionGrid(mSelect, inputStrs, 4, 150, styleButton);
  engine::gui::EndScrollArea();  // the grid's own scrolling is not kept
  engine::gui::EndWindow();
  if (mSelect != mLastSelect && mSelect >= 0 &&
      mSelect < static_cast<std::int32_t>(attributes().size())) {
    // The callable is copied and the selection reset before the call, so the command may change
    // the list while it runs. Pressing cell 2 gives mSelect 2 against mLastSelect -1, runs the
    // command and leaves both at -1, so the next press of cell 2 counts as a change again.
    const auto invoker = attributes()[static_cast<std::size_t>(mSelect)].CommandInvoker;
    mSelect = -1;
    if (invoker) invoker();
  }
  mLastSelect = mSelect;
  scrollPos += engine::gui::PointerDragIn(area);
}

void Daddy::DrawLogWindow() {
  const float w = static_cast<float>(engine::Screen::Width());
  const float h = static_cast<float>(engine::Screen::Height());
  const engine::Vec2 button{100, 60};
  const engine::Rect bar{1, 1, w - 2, 70};
  engine::gui::BeginWindow("DaddyBar", bar, styleContainer);
  if (engine::gui::Button("Clear", button)) {
    errorLog.Clear();
    warningLog.Clear();
    normalLog.Clear();
    allLog.Clear();
  }
  engine::gui::SameLine();
  if (engine::gui::Button("Hide", button)) isLogWindowOpen = false;
  engine::gui::SameLine();
  if (engine::gui::Button("Top", button)) scrollPos = engine::Vec2{0};
  engine::gui::SameLine();
  char bottom[48];
  std::snprintf(bottom, sizeof bottom, "Bottom:%g", heightValue);
  // Infinity means past the last entry, whatever the content height; the position EndScrollArea
  // returns replaces it below.
  if (engine::gui::Button(bottom, button))
    scrollPos = engine::Vec2{0, std::numeric_limits<float>::infinity()};
  engine::gui::SameLine();
  if (engine::gui::Button("Up", button)) scrollPos.y -= 50;
  engine::gui::SameLine();
  if (engine::gui::Button("Down", button)) scrollPos.y += 50;
  constexpr std::pair<const char*, PrintType> kChoices[] = {{"Error", PrintType::Error},
                                                            {"Warning", PrintType::Warning},
                                                            {"Info", PrintType::Normal},
                                                            {"All", PrintType::All}};
  for (const auto& [label, type] : kChoices) {
    engine::gui::SameLine();
    if (engine::gui::Button(label, button)) mPrintType = type;
  }
  engine::gui::EndWindow();

  const engine::Rect area{1, 70, w - 2, h - 72};
  engine::gui::BeginWindow("DaddyLog", area, styleContainer);
  engine::gui::BeginScrollArea("Entries", engine::Vec2{0}, scrollPos);
  // The chosen list entry by entry: the same text as PrintEntries, without joining it.
  for (const std::string& entry : List(mPrintType).entries())
    engine::gui::RichLabel(entry, styleText.text);
  scrollPos = engine::gui::EndScrollArea();
  engine::gui::EndWindow();
  const engine::Vec2 drag = engine::gui::PointerDragIn(bar);
  scrollPos += drag + engine::gui::PointerDragIn(area);
}

void RegisterDaddyTypes() {
  engine::Types::Register<Daddy>("Daddy")
      .Base<engine::Behaviour>()
      .Field("BackgroundOpacity", &Daddy::BackgroundOpacity)
      .Field("BackgroundColor", &Daddy::BackgroundColor)
      .Field("padding", &Daddy::padding);
}

}  // namespace mossbay
