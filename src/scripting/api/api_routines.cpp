// The routine host for scripts: CoroutineManager (start routines and action lists, named
// queues) and CoroutineRunner's routine factories, whose routines DoAction starts.
//
//   CoroutineManager.DoAction(CoroutineRunner.ActionAfterDelay(function() ... end, 0.5))
//
// Action lists are read live, as the runner reads its own: functions appended to the table
// while the list runs run too. Items are read raw (no metamethods).
#include <memory>
#include <string>

#include "engine/net/web_request.h"
#include "src/foundation/routines/coroutine_manager.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::LuaSig;

// A routine a factory made, until DoAction starts it (once).
struct HostRoutine {
  // Moved out when the routine starts, so it must not be used once started is true.
  engine::Routine routine;
  // Goes from false to true once and is never set back here. Scripts can read it but not write it.
  bool started = false;
};

// Throws on the first item that is not a function: for a list holding a function, a string and a
// function it names item 2. An empty table passes. The check holds only for this moment, since the
// script can change the table later, which is why LiveList tests each item again.
void CheckList(lua_State* L, int i) {
  if (!lua_istable(L, i)) engine::lua_detail::ThrowBadArg(L, i, "list of functions");
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
  for (lua_Integer k = 1; k <= n; ++k) {
    const bool fn = lua_rawgeti(L, i, k) == LUA_TFUNCTION;
    // Popped before the throw, so the stack has the same height after each pass, however long the
    // list.
    lua_pop(L, 1);
    if (!fn) throw engine::LuaArgError("list of functions expected, item " + std::to_string(k));
  }
}

// The table at `i` as a list the one-by-one routines read at every step; an item that is no
// longer a function counts as an empty entry.
ActionSource LiveList(lua_State* L, int i) {
  // Checking up front makes a bad list fail in the script's own call and not at some later step.
  CheckList(L, i);
  // Both lambdas copy this reference, which keeps the table alive for as long as the source is in
  // use, even if the script drops it.
  engine::LuaRef table = engine::LuaRef::FromStack(L, i);
  ActionSource source;
  source.count = [table]() -> std::size_t { return static_cast<std::size_t>(table.Length()); };
  source.at = [table](std::size_t k) -> Action {
    // The source counts from 0 and Lua from 1, so k = 0 reads item 1. The item is fetched only
    // when its step comes, so a function replaced before then runs in its new form.
    engine::LuaValue item = table.Get(static_cast<std::int64_t>(k + 1));
    const auto* ref = std::get_if<engine::LuaRef>(&item);
    if (!ref || !ref->IsFunction()) return {};
    // The callback holds the function itself, so removing it from the table after this point does
    // not cancel it.
    return [cb = engine::LuaCallback<void()>(engine::LuaFunction(*ref))] { cb(); };
  };
  return source;
}

// A routine target: a function, a coroutine, or a table with a Run method.
bool IsScriptRoutine(lua_State* L, int i) {
  if (lua_isfunction(L, i) || lua_isthread(L, i)) return true;
  if (!lua_istable(L, i)) return false;
  // Raw read: a script's __index never runs from inside the host's frame.
  lua_pushliteral(L, "Run");
  // The pushed key moved everything one place down, so index -1 must now be -2, while positive
  // indices stay valid. lua_rawget replaces the key with the value, and the single pop below
  // restores the stack.
  lua_rawget(L, i < 0 ? i - 1 : i);
  const bool run = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return run;
}

// Nothing starts here. The handle only holds the routine, and one that is never passed to DoAction
// is destroyed with its last handle.
int PushRoutine(lua_State* L, engine::Routine routine) {
  auto made = std::make_shared<HostRoutine>();
  made->routine = std::move(routine);
  return Push(L, made);
}

std::int64_t StartHostRoutine(const std::shared_ptr<HostRoutine>& r) {
  // An empty handle starts nothing and gives 0 in place of an id.
  if (!r) return 0;
  if (r->started) throw engine::LuaArgError("this routine was started already");
  // Set before the start, so a routine that passes its own handle to DoAction while starting gets
  // the error above and is not moved from twice.
  r->started = true;
  return static_cast<std::int64_t>(CoroutineManager::Instance()->DoAction(std::move(r->routine)));
}

void InstallCoroutineManager(engine::LuaEnv& env) {
  // Captured as a pointer because DoAction needs the environment long after this function returns.
  // The environment must outlive the functions registered in it.
  engine::LuaEnv* owner = &env;
  env.Expose("CoroutineManager")
      .Value("MaxRunningCoroutinesCount", std::int64_t{CoroutineManager::MaxRunningCoroutinesCount})
      .Function(
          "DoAction",
          [owner](lua_State* L) -> int {
            CoroutineManager* manager = CoroutineManager::Instance();
            // The order of the tests decides the meaning: first a made routine, then a function,
            // thread or table with Run, and last a list. A table that has both Run and list items
            // is therefore run as a routine, and its items are ignored.
            if (lua_type(L, 1) == LUA_TUSERDATA) {
              return Push(L, StartHostRoutine(Arg<std::shared_ptr<HostRoutine>>(L, 1)));
            }
            if (IsScriptRoutine(L, 1)) {
              auto body = owner->MakeRoutine(Arg<engine::LuaValue>(L, 1));
              CoroutineRunner* runner = manager->runner();
              // Gives 0 when no routine could be made or there is no runner to start it on.
              if (!body || !runner) return Push(L, std::int64_t{0});
              return Push(L, static_cast<std::int64_t>(runner->StartRoutine(std::move(body))));
            }
            // A list gives the script no result at all, unlike the branches above, which push a
            // number.
            manager->DoAction(LiveList(L, 1));
            return 0;
          },
          LuaSig("(routine: HostRoutine|function|thread|table) -> integer?"))
      .Function(
          "DoActionWithDelay",
          [](lua_State* L) -> int {
            // The list is live here too, so functions appended during the delay are run as well.
            CoroutineManager::Instance()->DoActionWithDelay(LiveList(L, 1), Arg<float>(L, 2));
            return 0;
          },
          LuaSig("(actions: function[], delay: number)"))
      .Function(
          "QueueAction",
          [](lua_State* L) -> int {
            CoroutineManager::Instance()->QueueAction(Arg<std::string>(L, 1),
                                                      CallbackArg<void()>(L, 2));
            return 0;
          },
          LuaSig("(taskName: string, action: fun())"))
      .Function(
          "ImmediateAction",
          [](lua_State* L) -> int {
            CoroutineManager::Instance()->ImmediateAction(CallbackArg<void()>(L, 1));
            return 0;
          },
          LuaSig("(action: fun())"))
      .Function("ClearQueue",
                [](std::string taskName) { CoroutineManager::Instance()->ClearQueue(taskName); })
      .Function("Dispose", [] { CoroutineManager::Instance()->Dispose(); });
}

void InstallCoroutineRunner(engine::LuaEnv& env) {
  using R = CoroutineRunner;
  env.ExposeRecord<HostRoutine>("HostRoutine").Property("started", [](HostRoutine* r) {
    return r->started;
  });
  env.Expose("CoroutineRunner")
      .Value("IMMEDIATE_TASK", std::string(R::IMMEDIATE_TASK))
      .Function(
          "ActionOneByOne",
          [](lua_State* L) { return PushRoutine(L, R::ActionOneByOne(LiveList(L, 1))); },
          LuaSig("(actions: function[]) -> HostRoutine"))
      .Function(
          "ActionOneByOneWithDelay",
          [](lua_State* L) {
            return PushRoutine(L, R::ActionOneByOneWithDelay(LiveList(L, 1), Arg<float>(L, 2)));
          },
          LuaSig("(actions: function[], delayTime: number) -> HostRoutine"))
      // With a third argument the action receives it.
      .Function(
          "ActionAfterDelay",
          [](lua_State* L) {
            const float delay = Arg<float>(L, 2);
            // Tests for an absent argument and not for nil: ActionAfterDelay(f, 0.5) calls f with
            // nothing, while ActionAfterDelay(f, 0.5, nil) takes the path below and passes nil on.
            if (lua_isnone(L, 3))
              return PushRoutine(L, R::ActionAfterDelay(CallbackArg<void()>(L, 1), delay));
            // The extra value is taken when the routine is made, so assigning the script's
            // variable anew before the delay ends does not change what the action receives.
            return PushRoutine(
                L, R::ActionAfterDelay<engine::LuaValue>(CallbackArg<void(engine::LuaValue)>(L, 1),
                                                         delay, Arg<engine::LuaValue>(L, 3)));
          },
          LuaSig("(action: function, delayTime: number, para?: any) -> HostRoutine"))
      .Function(
          "DelayBetweenActions",
          [](lua_State* L) {
            return PushRoutine(L,
                               R::DelayBetweenActions(CallbackArg<void()>(L, 1), Arg<float>(L, 2),
                                                      CallbackArg<void()>(L, 3)));
          },
          LuaSig("(a: fun(), delayTime: number, b: fun()) -> HostRoutine"))
      .Function(
          "InfiniteDoOneAction",
          [](lua_State* L) {
            return PushRoutine(L,
                               R::InfiniteDoOneAction(CallbackArg<bool()>(L, 1), Arg<float>(L, 2)));
          },
          LuaSig("(action: fun(): boolean, interval: number) -> HostRoutine"))
      .Function(
          "EveryFrameDoOneAction",
          [](lua_State* L) {
            return PushRoutine(L, R::EveryFrameDoOneAction(CallbackArg<bool()>(L, 1)));
          },
          LuaSig("(action: fun(): boolean) -> HostRoutine"))
      // The callback receives the finished request, whether or not it succeeded.
      .Function(
          "WWWLoader",
          [](lua_State* L) {
            // The address goes through CheckedRequestUrl when the routine is made, not when
            // DoAction starts it.
            return PushRoutine(
                L, R::WWWLoader(CheckedRequestUrl(Arg<std::string>(L, 1)),
                                CallbackArg<void(std::shared_ptr<engine::WebRequest>)>(L, 2)));
          },
          LuaSig("(path: string, onSucceed: fun(request: WebRequest)) -> HostRoutine"));
}

}  // namespace

void InstallRoutines(engine::LuaEnv& env) {
  // Also exposes HostRoutine, the handle type that DoAction accepts.
  InstallCoroutineRunner(env);
  InstallCoroutineManager(env);
}

}  // namespace mossbay::script_api
