// Work the engine hands to worker threads (file and package reads, network transfers). Each piece
// holds a token while it runs; a headless fixed-step run waits for them after each frame, so the
// same frames see the same results however fast the machine is. Thread-safe.
#pragma once

#include <chrono>
#include <cstddef>

namespace engine {

class BackgroundWork {
 public:
  class Token {
   public:
    Token() = default;
    Token(Token&& other) noexcept : held_(other.held_) { other.held_ = false; }
    Token& operator=(Token&& other) noexcept;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() { Release(); }
    void Release();

   private:
    friend class BackgroundWork;
    bool held_ = false;
  };

  // Counts one piece of work until the token is released or destroyed.
  static Token Begin();
  static std::size_t Pending();
  // True once nothing is pending; false when `timeout` passed first.
  static bool WaitIdle(std::chrono::milliseconds timeout);
};

}  // namespace engine
