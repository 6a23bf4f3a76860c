/*
 * Builds the claim-coins panel from the template for the screen's orientation and hands it the
 * coin texture, count, callback and opener.
 */
#include "src/panels/base/claim_coin_manager.h"

#include <utility>

#include "src/panels/base/panel_template.h"

namespace mossbay {

ClaimCoinScript* ClaimCoinManager::Show(bool isLandscape, std::shared_ptr<engine::Texture> coinTex,
                                        std::int32_t coinCount,
                                        std::function<void(std::int32_t)> onVideoPlayed,
                                        engine::Canvas* renderCanvas, engine::Transform* tran) {
  ClaimCoinScript* panel = panels::InstantiatePanel<ClaimCoinScript>(
      isLandscape ? "ClaimCoinL" : "ClaimCoinP", renderCanvas, {0, 20, 0}, "ClaimCoinManager");
  // When no panel could be built, the texture and callback are dropped uncalled and the caller
  // gets null.
  if (panel) panel->Show(std::move(coinTex), std::move(onVideoPlayed), coinCount, tran);
  return panel;
}

}  // namespace mossbay
