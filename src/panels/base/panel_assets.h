// Small look-ups shared by the pop-up panels: built-in pictures by name, the first canvas of the
// scene, labels in the current language's bold font, and a panel's direct children.
#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_text.h"

namespace mossbay::panels {

// The built-in sprite `name`; a built-in texture of that name becomes a whole-texture sprite.
// Null (logged) when neither exists.
std::shared_ptr<engine::Sprite> LoadBuiltinSprite(std::string_view name);
// The built-in texture `name`; null (logged) when missing.
std::shared_ptr<engine::Texture> LoadBuiltinTexture(std::string_view name);
// `canvas` when given, else the first canvas of the loaded scenes; null (logged) when none.
engine::Canvas* CanvasOrFirst(engine::Canvas* canvas, std::string_view who);
// Sets the label's text in the bold font of the current language; null label: nothing.
void SetBoldText(engine::UiText* label, std::string_view text);
// The index-th direct child's object, or null.
engine::SceneObject* ChildAt(const engine::SceneObject* parent, int index);

}  // namespace mossbay::panels
