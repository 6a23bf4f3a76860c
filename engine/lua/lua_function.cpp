#include "engine/lua/lua_function.h"

#include "engine/lua/lua_core.h"

namespace engine {

namespace {

// Ends the call counted by Begin; closes or deletes the core as CallScope would.
void EndCall(lua_detail::Core*& core) {
  lua_detail::Core* ending = core;
  core = nullptr;
  lua_detail::EndCall(*ending);
}

}  // namespace

LuaFunction::LuaFunction(LuaRef ref) : ref_(std::move(ref)), slot_(ref_.slot()) {
  // A ref's value never changes, so calls need not look at it: a non-function gets no gate (a
  // ref of a disposed environment keeps its own, to be refused as such).
  if (!ref_.valid() || ref_.IsFunction()) gate_ = ref_.core();
}

LuaFunction::Frame::~Frame() {
  if (core) EndCall(core);
}

bool LuaFunction::Begin(Frame& frame, LuaResult& result) const {
  auto* core = static_cast<lua_detail::Core*>(gate_);
  if (!core || !core->Usable()) {
    result.disposed = core != nullptr;
    result.error = core ? "the Lua environment was disposed" : "no function";
    return false;
  }
  lua_State* L = core->L;
  const int base = lua_gettop(L);
  // The handler sits below the function, so nothing is moved around the call. Outside any
  // call the state keeps one at the bottom of its stack (see LuaEnv), which saves pushing it.
  int handler = 1;
  if (core->depth != 0 || base != lua_detail::kBaseSlots) {
    lua_detail::PushMessageHandler(L);
    handler = base + 1;
  }
  if (lua_rawgeti(L, LUA_REGISTRYINDEX, slot_) != LUA_TFUNCTION) {
    lua_settop(L, base);
    result.error = "not a function";
    return false;
  }
  lua_detail::BeginCall(*core);
  frame.core = core;
  frame.L = L;
  frame.base = base;
  frame.handler = handler;
  return true;
}

void LuaFunction::Finish(Frame& frame, int nargs, const Reader* read, LuaResult& result) const {
  lua_State* L = frame.L;
  const int base = frame.base;
  int status;
  {
    lua_detail::ProtectedScope guard(*frame.core);
    status = lua_pcall(L, nargs, LUA_MULTRET, frame.handler);
  }
  if (status == LUA_OK) {
    result.ok = true;
    const int below = frame.handler > base ? base + 1 : base;  // the handler, when pushed
    const int first = below + 1;
    const int count = lua_gettop(L) - below;
    try {
      if (read && *read) {
        (*read)(L, first, count);
      } else {
        for (int i = 0; i < count; ++i)
          result.values.push_back(LuaConvert<LuaValue>::To(L, first + i));
      }
    } catch (const std::exception& e) {
      result.ok = false;
      result.error = std::string("bad result: ") + e.what();
    }
  } else {
    lua_detail::PCallDone(L, status, result);
  }
  // A disposal during the call left the state open for us: EndCall closes it after this.
  lua_settop(L, base);
  EndCall(frame.core);
}

bool LuaFunction::CallFrameSlowly(const char* logPrefix, const double* args, int nargs) const {
  if (!valid()) return false;
  const LuaResult r = CallWith(
      [args, nargs](lua_State* L) {
        for (int i = 0; i < nargs; ++i) lua_pushnumber(L, args[i]);
        return nargs;
      },
      [](lua_State*, int, int) {});
  if (!r.ok && !r.disposed) Log::Error(std::string(logPrefix) + r.error + "\n" + r.traceback);
  return r.ok;
}

void LuaFunction::Abandon(Frame& frame, LuaResult& result, const std::exception& e) {
  lua_settop(frame.L, frame.base);
  result.error = std::string("bad argument: ") + e.what();
  EndCall(frame.core);
}

LuaResult LuaFunction::CallWith(const Pusher& push, const Reader& read) const {
  LuaResult result;
  Frame frame;
  if (!Begin(frame, result)) return result;
  int nargs = 0;
  try {
    nargs = push ? push(frame.L) : 0;
  } catch (const std::exception& e) {
    Abandon(frame, result, e);
    return result;
  }
  Finish(frame, nargs, &read, result);
  return result;
}

}  // namespace engine
