// Frame time, input, the screen and the log for scripts. Readings are functions named as the
// engine names them (Time.DeltaTime(), Input.TouchCount()), since they change every frame.
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/touch.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace engine {

// A touch reaches scripts as a plain table; rectangles too.
template <>
struct LuaConvert<Touch> {
  static void Push(lua_State* L, const Touch& t) {
    lua_createtable(L, 0, 6);
    lua_pushinteger(L, t.fingerId);
    lua_setfield(L, -2, "fingerId");
    lua_pushinteger(L, static_cast<lua_Integer>(t.phase));
    lua_setfield(L, -2, "phase");
    LuaConvert<Vec2>::Push(L, t.position);
    lua_setfield(L, -2, "position");
    LuaConvert<Vec2>::Push(L, t.deltaPosition);
    lua_setfield(L, -2, "deltaPosition");
    lua_pushnumber(L, t.deltaTime);
    lua_setfield(L, -2, "deltaTime");
    lua_pushinteger(L, t.tapCount);
    lua_setfield(L, -2, "tapCount");
  }
};

}  // namespace engine

namespace mossbay::script_api {

namespace {

using engine::Input;
using engine::Time;

// Joins every argument with tostring's rules, as print does. tostring runs protected: a failing
// __tostring must not unwind this frame.
std::string JoinArgs(lua_State* L) {
  std::string out;
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) out += ' ';
    lua_pushcfunction(L, [](lua_State* S) -> int {
      luaL_tolstring(S, 1, nullptr);
      return 1;
    });
    lua_pushvalue(L, i);
    std::size_t len = 0;
    const char* s = nullptr;
    if (lua_pcall(L, 1, 1, 0) == LUA_OK) s = lua_tolstring(L, -1, &len);
    if (s) {
      out.append(s, len);
    } else {
      out += '?';
    }
    lua_pop(L, 1);
  }
  return out;
}

engine::LuaNative LogAt(engine::LogLevel level) {
  return [level](lua_State* L) -> int {
    engine::Log::Write(level, JoinArgs(L));
    return 0;
  };
}

}  // namespace

void InstallEngineStatics(engine::LuaEnv& env) {
  env.Expose("Time")
      .Function("DeltaTime", &Time::DeltaTime)
      .Function("UnscaledDeltaTime", &Time::UnscaledDeltaTime)
      .Function("FixedDeltaTime", &Time::FixedDeltaTime)
      .Function("TimeScale", &Time::TimeScale)
      .Function("SetTimeScale",
                [](float scale) {
                  if (!(scale >= 0)) throw engine::LuaArgError("time scale must be 0 or more");
                  Time::SetTimeScale(scale);
                })
      .Function("FrameCount", &Time::FrameCount)
      .Function("Now", &Time::Now)
      .Function("UnscaledNow", &Time::UnscaledNow)
      .Function("RealtimeSinceStartup", &Time::RealtimeSinceStartup);

  env.Expose("TouchPhase")
      .Value("Began", std::int64_t{0})
      .Value("Moved", std::int64_t{1})
      .Value("Stationary", std::int64_t{2})
      .Value("Ended", std::int64_t{3})
      .Value("Canceled", std::int64_t{4});

  env.Expose("Input")
      .Function("TouchCount", &Input::TouchCount)
      // Touches by 0-based index, in the order the fingers went down.
      .Function("GetTouch",
                [](int index) {
                  if (index < 0 || index >= Input::TouchCount()) {
                    throw engine::LuaArgError("touch index out of range");
                  }
                  return Input::GetTouch(index);
                })
      .Function("Touches", [] { return Input::Touches(); })
      .Function("GetMouseButton", &Input::GetMouseButton)
      .Function("GetMouseButtonDown", &Input::GetMouseButtonDown)
      .Function("GetMouseButtonUp", &Input::GetMouseButtonUp)
      .Function("MousePosition", &Input::MousePosition)
      .Function("MouseScrollDelta", &Input::MouseScrollDelta)
      .Function("MultiTouchEnabled", &Input::MultiTouchEnabled)
      .Function("SetMultiTouchEnabled", &Input::SetMultiTouchEnabled);

  env.Expose("Screen")
      .Function("Width", &engine::Screen::Width)
      .Function("Height", &engine::Screen::Height)
      .Function("Dpi", &engine::Screen::Dpi)
      .Function("SafeArea", &engine::Screen::SafeArea);

  // print already writes info lines; these add the other levels.
  env.Expose("Log")
      .Function("Info", LogAt(engine::LogLevel::Info), engine::LuaSig("(...: any)"))
      .Function("Warning", LogAt(engine::LogLevel::Warning), engine::LuaSig("(...: any)"))
      .Function("Error", LogAt(engine::LogLevel::Error), engine::LuaSig("(...: any)"));
}

}  // namespace mossbay::script_api
