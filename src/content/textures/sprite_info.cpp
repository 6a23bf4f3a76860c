/*
 * Turns a record's rectangle into a sprite on a live texture, clipped to that texture, and keeps
 * it on the record for the next request.
 */
#include "src/content/textures/sprite_info.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace mossbay {

bool IsTextureLive(const std::shared_ptr<engine::Texture>& texture) {
  return engine::Ref<engine::Texture>(texture.get()).usable();
}

std::shared_ptr<engine::Sprite> SpriteInfo::CreateSprite(
    const std::shared_ptr<engine::Texture>& tex, bool forceReload) {
  if (!IsTextureLive(tex)) return nullptr;
  if (sprite && IsTextureLive(sprite->texture) && !isDirty && !forceReload) return sprite;
  isDirty = false;

  engine::Rect r = rect;
  // A rectangle without width or height means the texture's full size, still starting at x and y.
  if (r.width == 0 || r.height == 0) {
    r = engine::Rect{r.x, r.y, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  }
  // Clips to the texture: on one 256 wide, x 200 with width 100 ends at 256 and leaves 56.
  const float xMin = std::max(0.f, r.x);
  const float yMin = std::max(0.f, r.y);
  const float xMax = std::min(r.x + r.width, static_cast<float>(tex->width()));
  const float yMax = std::min(r.y + r.height, static_cast<float>(tex->height()));
  // Written as negations so that a NaN edge is refused too.
  if (!(xMax > xMin) || !(yMax > yMin)) {
    engine::Log::Error("Sprite " + name + " lies outside its texture " + tex->name());
    return nullptr;
  }

  auto made = std::make_shared<engine::Sprite>();
  made->texture = tex;
  made->rect = engine::Rect{xMin, yMin, xMax - xMin, yMax - yMin};
  made->pivot = pivot;
  made->pixelsPerUnit = 100.f;
  made->border = border;
  made->SetName(name.empty() ? tex->name() : name);
  sprite = made;
  texture = tex;
  return sprite;
}

}  // namespace mossbay
