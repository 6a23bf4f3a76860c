/*
 * Gives the panels forgiving access to pictures, canvases, labels and child objects: a missing
 * item leads to null or no change instead of a failure, and missing pictures and canvases are
 * logged. Callers therefore test what they get back.
 */
#include "src/panels/base/panel_assets.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "src/foundation/i18n/i18n.h"

namespace mossbay::panels {

std::shared_ptr<engine::Texture> LoadBuiltinTexture(std::string_view name) {
  auto texture = engine::Resources::Load<engine::Texture>(name);
  if (!texture) engine::Log::Warning("Missing built-in picture: " + std::string(name));
  return texture;
}

std::shared_ptr<engine::Sprite> LoadBuiltinSprite(std::string_view name) {
  if (auto sprite = engine::Resources::Load<engine::Sprite>(name)) return sprite;
  // A failed sprite lookup is not logged by itself; the warning comes from the texture fallback,
  // so a missing picture is reported once.
  auto texture = LoadBuiltinTexture(name);
  if (!texture) return nullptr;
  auto sprite = std::make_shared<engine::Sprite>();
  // "imgs/music_on" is named "music_on". Without a slash, rfind returns npos, adding 1 wraps to 0
  // and the whole name is kept.
  sprite->SetName(std::string(name.substr(name.rfind('/') + 1)));
  sprite->texture = texture;
  sprite->rect = {0, 0, static_cast<float>(texture->width()),
                  static_cast<float>(texture->height())};
  return sprite;
}

engine::Canvas* CanvasOrFirst(engine::Canvas* canvas, std::string_view who) {
  if (canvas) return canvas;
  canvas = engine::FindFirstOfType<engine::Canvas>();
  if (!canvas) engine::Log::Warning(std::string(who) + ": no canvas to show the panel on");
  return canvas;
}

void SetBoldText(engine::UiText* label, std::string_view text) {
  if (!label) return;
  // If the language has no bold font, the label keeps the font it has.
  if (auto font = I18N::Font(true)) label->SetFont(std::move(font));
  label->SetText(std::string(text));
}

engine::SceneObject* ChildAt(const engine::SceneObject* parent, int index) {
  // An index out of range gives null, so callers can probe for optional children without counting
  // them first.
  if (!parent || index < 0 || index >= parent->transform()->childCount()) return nullptr;
  return parent->transform()->GetChild(index)->sceneObject();
}

}  // namespace mossbay::panels
