// An entry icon that cross-fades to the next promoted icon every 3 seconds through its
// material ("_MainTex" to "_ToTex" by "_Progress"), reporting each change as a show. Idle until
// a getter is given with SetAction.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "src/services/promotion/promote_models.h"

namespace mossbay {

class IconScript : public engine::Behaviour {
 public:
  static constexpr float INTERVAL = 3;
  using Getter = std::function<std::optional<DisplayModel>()>;

  engine::Ref<engine::Graphic> newIcon;  // shown for new apps
  engine::Ref<engine::RawImage> _rawImage;
  std::shared_ptr<engine::Texture> _defaultIcon;
  Getter mGetTextureAction;
  float t = 11.0f;
  float p = 0;
  std::shared_ptr<engine::Material> mMat;
  std::shared_ptr<engine::Texture> targetTex, mainTex;

  void SetAction(Getter getter, std::shared_ptr<engine::Texture> defaultIcon);
  void OnClicked();
  void ChangeTexture();

  void OnCreate() override;
  void OnUpdate() override;
};

}  // namespace mossbay
