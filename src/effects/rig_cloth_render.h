// RigClothRender: changes a skeleton character's clothes by painting over its atlas pages. At
// creation every page material is copied, the copy made the skeleton's override for it and
// given a render texture holding the page's picture (one page per frame); a change then draws a
// texture over the rectangle one attachment's region takes in its page. Attachments, meshes and
// animations stay as they are. The render textures and copies end with the component, which
// then takes its overrides back. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/skeleton/skeleton_animation.h"

namespace mossbay {

class RigClothRender : public engine::Behaviour {
 public:
  static constexpr const char* kShaderPath = "Shader/RigClothRender.shader";
  static constexpr const char* kShaderName = "Rig/RigClothRender";

  // Covers the region named like the slot's current attachment once all pages are copied;
  // requests made before are applied in order. `sk` and `rd` are not used.
  void ChangeTexture(engine::SkeletonAnimation* sk, engine::Renderer* rd,
                     const std::string& slotName, std::shared_ptr<engine::Texture> texture);
  // At once when the pages are copied; before that it waits like the form above.
  void ChangeTexture(const std::string& slotName, std::shared_ptr<engine::Texture> texture);
  // Lets go of the source page textures once the copies exist.
  void UnloadAssetWithCloth();

  bool isAwake() const { return isAwake_; }
  const std::vector<std::shared_ptr<engine::Material>>& materials() const { return m_Materials; }
  const std::vector<std::shared_ptr<engine::RenderTexture>>& renderTextures() const {
    return m_RenderTextures;
  }

  // Draws `texture` (black when none) over the rectangle u..u2, v..v2 (v the top) of `target`,
  // replacing its pixels, turned a quarter when `rotate`.
  static void RenderToRenderTexture(engine::RenderTexture* target,
                                    const std::shared_ptr<engine::Texture>& texture, float u,
                                    float v, float u2, float v2, bool rotate, bool applyPMA);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Prepare();
  engine::Routine Startup();
  engine::Routine CoverWhenReady(std::string slotName, std::shared_ptr<engine::Texture> texture);
  void Cover(const std::string& slotName, const std::shared_ptr<engine::Texture>& texture);

  engine::Ref<engine::SkeletonAnimation> skeletonRender;
  std::vector<std::shared_ptr<engine::Material>> m_Sources;  // the page materials copied
  std::vector<std::shared_ptr<engine::Material>> m_Materials;
  std::vector<std::shared_ptr<engine::RenderTexture>> m_RenderTextures;
  std::vector<std::shared_ptr<engine::Texture>> m_Textures;
  bool isAwake_ = false;
};

void RegisterRigClothRenderType();

}  // namespace mossbay
