// Private to the binding: the little of a state's core that a call from the host looks at, kept
// here so that the per-frame call can run inline (see LuaFunction::CallFrame), and what the
// budget watch samples.
#pragma once

#include <atomic>
#include <cstdint>

struct lua_State;

namespace engine::lua_detail {

struct Core;

// Outside any call the main stack holds the message handler alone, at index 1. Host code using
// the raw state there leaves the stack as it found it: the frame call takes index 1 as the
// handler without looking (were it something else, a failure would lose its traceback).
inline constexpr int kBaseSlots = 1;
inline constexpr int kHandlerIndex = 1;

// The fields of a core (which derives from it) that every call reads.
struct CallGate {
  lua_State* L = nullptr;  // null once closed
  // Refused calls from then on; also set with Core::orphaned, so a call's end tests one flag.
  bool disposed = false;
  int callBudgetMs = 0;  // of one call into the state from the host; 0: none
  // C++ calls into Lua in progress (a disposal closes the state when it is 0), and protected
  // calls among them: side by side, so a call sets and clears both with one store.
  int depth = 0;
  int protectedDepth = 0;
};

// What the budget watch samples, written by the main thread with plain relaxed stores so that
// a call costs no clock read: the calls in progress, the number of outermost calls begun so far
// (the one in progress while depth is not 0) and the budget of that call, and the number of the
// one that overran.
struct CallTrack {
  std::atomic<int> depth{0};
  std::atomic<std::uint64_t> serial{0};
  std::atomic<int> budgetMs{0};
  std::atomic<std::uint64_t> overrun{0};
  // Every core, for the signal handler to find those in a call (main thread only).
  Core* volatile cores = nullptr;
};
inline CallTrack g_calls;

// The number of the outermost call in progress, 0 when there is none.
inline std::uint64_t ActiveCall() {
  const int depth = g_calls.depth.load(std::memory_order_relaxed);
  return depth == 0 ? 0 : g_calls.serial.load(std::memory_order_relaxed);
}

// Numbers an outermost call and starts its time budget (none when the core has none).
inline void StartBudget(const CallGate& gate) {
  g_calls.budgetMs.store(gate.callBudgetMs, std::memory_order_relaxed);
  g_calls.serial.store(g_calls.serial.load(std::memory_order_relaxed) + 1,
                       std::memory_order_relaxed);
}

// The end of the call a disposal or the loss of every owner happened in: closes the state, or
// deletes the core.
void FinishEndedCall(CallGate& gate);

// Logs a failed call as `prefix` + message + "\n" + traceback and pops the error object; it
// never throws.
void LogCallFailure(lua_State* L, int status, const char* prefix) noexcept;

}  // namespace engine::lua_detail
