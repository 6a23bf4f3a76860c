/*
 * Runs script text and turns a failed result into at most one log entry. Both runners return
 * quietly when there is no live environment, so callers need not check first.
 */
#include "src/scripting/host/lua_script_runner.h"

#include "engine/core/log.h"

namespace mossbay {
namespace {

void Report(const engine::LuaResult& r, bool isLoggingError) {
  // A disposed environment answers every call with a refusal; that is not a script failure.
  if (r.ok || r.disposed || !isLoggingError) return;
  engine::Log::Error(LuaExceptionText(r));
}

}  // namespace

std::string LuaExceptionText(const engine::LuaResult& result) {
  return "Lua exception : " + result.error + "\n " + result.traceback;
}

void SafeDoString(engine::LuaEnv* env, std::string_view scriptContent, bool isLoggingError) {
  if (!env || !env->alive()) return;
  Report(env->Run(scriptContent, "chunk"), isLoggingError);
}

void SafeDoWithArg(engine::LuaEnv* env, std::string_view body, const std::string& arg,
                   bool isLoggingError) {
  if (!env || !env->alive()) return;
  // The body "require((...))" becomes "return function(...) require((...)) end". Running that only
  // yields the function; the call further down passes `arg` as a plain string, so quotes in it
  // cannot change the code.
  const std::string code = "return function(...) " + std::string(body) + " end";
  engine::LuaResult made = env->Run(code, "chunk");
  // A body that does not compile fails here, before `arg` is used.
  if (!made.ok || made.values.empty()) {
    Report(made, isLoggingError);
    return;
  }
  const auto* fn = std::get_if<engine::LuaRef>(&made.values[0]);
  if (!fn) return;
  Report(engine::LuaFunction(*fn).Call(arg), isLoggingError);
}

}  // namespace mossbay
