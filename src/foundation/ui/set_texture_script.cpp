/*
 * Hands a texture to the material GetMaterial answers; with the null answered here, SetTexture
 * changes nothing.
 */
#include "src/foundation/ui/set_texture_script.h"

namespace mossbay {

std::shared_ptr<engine::Material> SetTextureScript::GetMaterial(int) {
  return nullptr;
}

void SetTextureScript::SetTexture(std::shared_ptr<engine::Texture> texture, int index) {
  if (auto m = GetMaterial(index)) m->SetTexture("_MainTex", std::move(texture));
}

}  // namespace mossbay
