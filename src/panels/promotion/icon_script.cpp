/*
 * Cross-fades an image between two textures by driving a copied material from the per-frame
 * update. SetAction supplies the source of models, and OnUpdate calls ChangeTexture whenever t
 * passes INTERVAL. ChangeTexture moves the old target into mainTex, puts the new icon in targetTex
 * and restarts p at 0.
 */
#include "src/panels/promotion/icon_script.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "src/panels/promotion/more_game_c.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

namespace {
void Report(const DisplayModel& dm, std::string_view action) {
  if (PromoteManager* manager = PromoteManager::Instance())
    manager->ReportAd(dm.packageName, std::string(action), dm.textureId,
                      std::string(MoreGame::C::AD_SOURCE_MOREGAME),
                      std::string(MoreGame::C::AD_SHOW_TYPE_MOREGAME_BUTTON_MAIN_ENTRY),
                      "moregame_1");
}
}  // namespace

void IconScript::OnCreate() {
  if (!_rawImage) _rawImage = sceneObject()->GetComponent<engine::RawImage>();
}

void IconScript::SetAction(Getter getter, std::shared_ptr<engine::Texture> defaultIcon) {
  mGetTextureAction = std::move(getter);
  _defaultIcon = std::move(defaultIcon);
  if (engine::RawImage* image = _rawImage.get()) image->SetTexture(_defaultIcon);
}

void IconScript::OnUpdate() {
  // t begins at 11, above the interval of 3, so the first update already tries a change. It is
  // reset even if no icon comes back, which spaces the retries.
  if (t > INTERVAL) {
    t = 0;
    ChangeTexture();
  }
  // p counts seconds since the last change and is not capped here, so the material gets values
  // above 1 after the first second.
  if (mMat) mMat->SetFloat("_Progress", p);
  if (targetTex && !targetTex->name().empty()) p += engine::Time::DeltaTime();
  t += engine::Time::DeltaTime();
}

void IconScript::ChangeTexture() {
  if (!mGetTextureAction) return;
  std::optional<DisplayModel> model = mGetTextureAction();
  if (!model || !model->icon || model->icon->name().empty()) return;
  engine::RawImage* image = _rawImage.get();
  // The old main texture is only let go: the promotion client's cache may still hold it.
  p = 0;
  // The first change has no earlier target, so the fade starts from whatever the image shows.
  mainTex = targetTex ? targetTex : (image ? image->texture() : nullptr);
  targetTex = model->icon;
  if (image) {
    if (!mMat) {
      // Copied once, so that setting the fade properties does not alter a material shared with
      // other images.
      mMat = engine::Material::CopyOf(image->materialForRendering());
      image->SetMaterial(mMat);
    }
    image->SetTexture(mainTex);
  }
  if (mMat) {
    mMat->SetTexture("_MainTex", mainTex);
    mMat->SetTexture("_ToTex", targetTex);
  }
  Report(*model, MoreGame::C::AD_ACTION_SHOW);
  if (engine::Graphic* mark = newIcon.get()) mark->sceneObject()->SetActive(model->isNew);
}

void IconScript::OnClicked() {
  if (!mGetTextureAction) return;
  if (std::optional<DisplayModel> model = mGetTextureAction())
    Report(*model, MoreGame::C::AD_ACTION_CLICK);
}

}  // namespace mossbay
