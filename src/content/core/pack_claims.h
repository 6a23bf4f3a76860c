// Which packs have a download run that will commit into their installed folder, and which
// have a bundle manager launching from it, so the two never meet half way.
//
// A launch of a pack whose update is running waits for that run to commit (or to fail or be
// cancelled) and then launches on what is installed: a player never starts a game whose
// packages are being replaced under it, and never starts it on a mix of two versions. A run's
// commit in turn waits while a launch of its pack is running, since that launch may be copying
// shipped content into the same folder. A launch waits only before it takes its own claim, so
// the two waits cannot hold each other up. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/routine.h"

namespace mossbay {

class PackClaims {
 public:
  enum class Kind { Update, Launch };

  // Held from Take until Release or destruction; moves hand it on.
  class Claim {
   public:
    Claim() = default;
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&& other) noexcept;
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    ~Claim();
    void Release();
    bool Held() const { return held_; }

   private:
    friend class PackClaims;
    Claim(Kind kind, std::string pack);
    Kind kind_ = Kind::Update;
    std::string pack_;
    bool held_ = false;
  };

  // The pack's folder name in any case; claims of one kind may be held more than once.
  static Claim Take(Kind kind, std::string_view pack);
  static bool IsHeld(Kind kind, std::string_view pack);

  // Runs `launch` once no update of `pack` is waiting to commit, holding a launch claim while
  // it runs. Stopping the routine releases the claim.
  static engine::Routine LaunchAfterCommits(std::string pack, engine::Routine launch);

 private:
  PackClaims() = delete;
};

}  // namespace mossbay
