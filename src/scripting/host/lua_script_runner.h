// Running script text in an owner's environment: every failure is caught and, only when the
// caller asks, logged. Names handed to fixed snippets travel as arguments, never as code.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/lua/lua_env.h"

namespace mossbay {

// Runs `scriptContent` as the chunk "chunk" in the global environment. Nothing without a live
// environment. A failure is logged as "Lua exception : <message>\n <traceback>" when asked.
void SafeDoString(engine::LuaEnv* env, std::string_view scriptContent, bool isLoggingError);

// Runs the fixed snippet `body`, which reads its one argument as `...`, with `arg` as that
// argument; failures as for SafeDoString.
void SafeDoWithArg(engine::LuaEnv* env, std::string_view body, const std::string& arg,
                   bool isLoggingError);

// The text SafeDoString logs for a failure.
std::string LuaExceptionText(const engine::LuaResult& result);

}  // namespace mossbay
