/*
 * Drives the log window from Lua: a script shows it, presses its close button and sets the waiting
 * lines and their types, then C++ compares the static lists and the visible flag.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "src/debug/console_log_window.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

using mossbay::ConsoleLogWindow;
using mossbay::LogType;

// Gives a default value instead of throwing when the global has another type, so a missing global
// reads as false, 0 or an empty string.
template <class T>
T As(const engine::LuaValue& v) {
  const T* t = std::get_if<T>(&v);
  return t ? *t : T{};
}

TEST_F(ScriptTest, ScriptsShowTheLogWindowPressItsButtonsAndSetItsWaitingLines) {
  auto* w = engine::SceneObject::Create("Log")->AddComponent<ConsoleLogWindow>();
  lua->SetGlobal("win", engine::Ref<engine::Object>(w));
  // The two lists are kept equally long: giving three types to two lines adds an empty third line,
  // so the count is 3.
  Run(R"(
    win:SetVisible(true)
    visible = win.m_IsVisible
    panel = win.panelGo.name
    fmt = ConsoleLogWindow.GetFormatLog(2, "careful")
    ConsoleLogWindow.m_logEntries = {"a", "b"}
    first = ConsoleLogWindow.m_logTypeEntries
    ConsoleLogWindow.m_logTypeEntries = {0, 2, 4}
    count = #ConsoleLogWindow.m_logEntries
    win:OnClick(win.closeBtn)
    ok = pcall(ConsoleLogWindow.GetFormatLog, 7, "x")
  )");
  EXPECT_TRUE(As<bool>(Global("visible")));
  EXPECT_EQ(As<std::string>(Global("panel")), "Panel");
  EXPECT_EQ(As<std::string>(Global("fmt")), "\n<color=yellow>careful</color>");
  EXPECT_EQ(As<std::int64_t>(Global("count")), 3);
  EXPECT_FALSE(As<bool>(Global("ok")));
  // As<bool> would also give false for nil, so this makes sure that pcall really answered.
  EXPECT_TRUE(std::holds_alternative<bool>(Global("ok")));
  EXPECT_EQ(ConsoleLogWindow::m_logEntries(), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(ConsoleLogWindow::m_logTypeEntries(),
            (std::vector<LogType>{LogType::Error, LogType::Warning, LogType::Exception}));
  EXPECT_FALSE(w->m_IsVisible);  // the close button
  Run("types = ConsoleLogWindow.m_logTypeEntries; t2 = types[2]");
  EXPECT_EQ(As<std::int64_t>(Global("t2")), 2);
}

}  // namespace
}  // namespace scriptapitest
