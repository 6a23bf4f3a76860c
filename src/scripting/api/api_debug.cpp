// The in-game log window for scripts: show or hide it, press its buttons, format a line, and
// read or replace the lines waiting for it (ConsoleLogWindow.m_logEntries and m_logTypeEntries,
// shared by every window).
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "src/debug/console_log_window.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::SceneObject;
using W = ConsoleLogWindow;

// Guards the cast to LogType: 0 to 4 pass, and -1 or 5 throws. GetFormatLog and the
// m_logTypeEntries setter both rely on it.
LogType CheckedType(int v) {
  if (v < 0 || v > 4) throw engine::LuaArgError("log type must be 0 to 4");
  return static_cast<LogType>(v);
}

// Copies the pending types into integers, the form in which scripts read and write them. Changing
// the returned list has no effect until it is assigned back.
std::vector<int> TypesAsInts() {
  std::vector<int> out;
  for (LogType t : W::m_logTypeEntries()) out.push_back(static_cast<int>(t));
  return out;
}

// Setting one list keeps the other's values; the shorter is padded (plain messages, no text).
void ReplacePending(std::vector<std::string> entries, std::vector<LogType> types) {
  // Both lists end up with the longer length so that entry i always has a type i. Three entries
  // with one type become three types, the last two Log; one entry with three types gains two empty
  // texts. The lists arrive by value, so resizing leaves the window's own lists alone until
  // SetPending replaces both together.
  const std::size_t n = std::max(entries.size(), types.size());
  entries.resize(n);
  types.resize(n, LogType::Log);
  W::SetPending(entries, types);
}

// The member is a template argument, so the lambdas capture nothing. Reads unwrap the reference to
// a pointer, and writes wrap the pointer again.
template <engine::Ref<SceneObject> W::*member>
void RefProperty(engine::LuaTypeBuilder<W>& type, const char* name) {
  type.Property(
      name, [](W* w) { return (w->*member).get(); },
      [](W* w, SceneObject* o) { w->*member = engine::Ref<SceneObject>(o); });
}

}  // namespace

void InstallDebug(engine::LuaEnv& env) {
  auto type = env.ExposeType<W>("ConsoleLogWindow");
  // The type is checked before formatting, so an unknown number throws and yields no text.
  type.Function("GetFormatLog", [](int logType, std::string text) {
    return W::GetFormatLog(CheckedType(logType), text);
  });
  type.Method("SetVisible", [](W* w, bool visible) { w->SetVisible(visible); })
      .Method("OnClick", [](W* w, SceneObject* button) { w->OnClick(button); })
      .Property(
          "m_IsVisible", [](W* w) { return w->m_IsVisible; },
          [](W* w, bool v) { w->m_IsVisible = v; });
  RefProperty<&W::contentGo>(type, "contentGo");
  RefProperty<&W::panelGo>(type, "panelGo");
  RefProperty<&W::clearBtn>(type, "clearBtn");
  RefProperty<&W::closeBtn>(type, "closeBtn");
  StaticProperties()
      .Add<std::vector<std::string>>(
          "m_logEntries", [] { return W::m_logEntries(); },
          [](std::vector<std::string> entries) {
            // The current types are passed along so that replacing the texts doesn't reset them.
            ReplacePending(std::move(entries), W::m_logTypeEntries());
          })
      .Add<std::vector<int>>("m_logTypeEntries", &TypesAsInts,
                             [](std::vector<int> values) {
                               std::vector<LogType> types;
                               // All values are converted before anything is replaced: a list such
                               // as 0, 9 throws at the 9 and leaves the pending lines as they
                               // were.
                               for (int v : values) types.push_back(CheckedType(v));
                               ReplacePending(W::m_logEntries(), std::move(types));
                             })
      .Install(env, "ConsoleLogWindow");
}

}  // namespace mossbay::script_api
