// Opens the claim-coins offer from the built-in templates "ClaimCoinL" (landscape) and
// "ClaimCoinP" (portrait).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/assets/texture.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "src/panels/base/claim_coin_script.h"

namespace mossbay {

class ClaimCoinManager {
 public:
  // The new panel on `renderCanvas` (the first canvas when none), opened from `tran`; null (logged)
  // without a canvas or the template.
  static ClaimCoinScript* Show(bool isLandscape, std::shared_ptr<engine::Texture> coinTex,
                               std::int32_t coinCount,
                               std::function<void(std::int32_t)> onVideoPlayed,
                               engine::Canvas* renderCanvas, engine::Transform* tran);

 private:
  ClaimCoinManager() = delete;
};

}  // namespace mossbay
