/*
 * Counts the live claims per kind and lower-cased pack name in one shared map. A claim adds one
 * when built and takes one off when released, and moving it passes that duty on without touching
 * the count. The launch routine polls for update claims once a frame before it takes its own.
 */
#include "src/content/core/pack_claims.h"

#include <map>
#include <utility>

#include "engine/core/engine.h"
#include "src/foundation/core/text_case.h"

namespace mossbay {

namespace {

using Counts = std::map<std::pair<PackClaims::Kind, std::string>, int>;

Counts& ClaimCounts() {
  return engine::StaticReset::Hold([] { return Counts{}; });
}

}  // namespace

PackClaims::Claim::Claim(Kind kind, std::string pack)
    : kind_(kind), pack_(std::move(pack)), held_(true) {
  ++ClaimCounts()[{kind_, pack_}];
}

PackClaims::Claim::Claim(Claim&& other) noexcept
    : kind_(other.kind_), pack_(std::move(other.pack_)), held_(std::exchange(other.held_, false)) {}

PackClaims::Claim& PackClaims::Claim::operator=(Claim&& other) noexcept {
  if (this != &other) {
    Release();
    kind_ = other.kind_;
    pack_ = std::move(other.pack_);
    held_ = std::exchange(other.held_, false);
  }
  return *this;
}

PackClaims::Claim::~Claim() {
  Release();
}

void PackClaims::Claim::Release() {
  if (!held_) return;
  held_ = false;
  // A reset of the statics (a new start in tests) may have dropped the count already.
  Counts& counts = ClaimCounts();
  auto it = counts.find({kind_, pack_});
  // Erased at zero because IsHeld asks only whether the key exists: with two claims, the first
  // release leaves 1 and the second removes the entry.
  if (it != counts.end() && --it->second <= 0) counts.erase(it);
}

PackClaims::Claim PackClaims::Take(Kind kind, std::string_view pack) {
  return Claim(kind, AsciiLower(pack));
}

bool PackClaims::IsHeld(Kind kind, std::string_view pack) {
  return ClaimCounts().contains({kind, AsciiLower(pack)});
}

engine::Routine PackClaims::LaunchAfterCommits(std::string pack, engine::Routine launch) {
  while (IsHeld(Kind::Update, pack)) co_await engine::WaitNextFrame();
  Claim claim = Take(Kind::Launch, pack);
  co_await std::move(launch);
}

}  // namespace mossbay
