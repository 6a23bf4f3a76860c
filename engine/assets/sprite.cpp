/*
 * Describes Sprite's five fields to the type registry; the static initializer runs its body once,
 * so repeated calls register nothing twice.
 */
#include "engine/assets/sprite.h"

#include "engine/core/type_registry.h"

namespace engine {

void RegisterSpriteType() {
  static const bool registered = [] {
    Types::Register<Sprite>("Sprite")
        .Field("texture", &Sprite::texture)
        .Field("rect", &Sprite::rect)
        .Field("pivot", &Sprite::pivot)
        .Field("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Field("border", &Sprite::border);
    return true;
  }();
  (void)registered;
}

}  // namespace engine
