/*
 * Gathers null-tolerant helpers, so callers can pass optional parts of a template without testing
 * them. Own and KillOwned meet in an id derived from the component's address or identity, and the
 * rig helpers all go through RigOf, which turns a missing or invalid skeleton into null.
 */
#include "src/panels/dailybonus/bonus_motion.h"

#include "engine/core/scene_object.h"
#include "engine/skeleton/skeleton.h"
#include "src/foundation/extensions/texture_helpers.h"

namespace mossbay::ORVEL::MODULE::DailyBonus {

// Hands the same tween back so that calls can be chained. Without an owner the tween stays
// untagged, and KillOwned will not reach it.
TweenPtr Own(const engine::Component* owner, TweenPtr tween) {
  if (tween && owner) tween->SetId(engine::TweenId::Of(owner));
  return tween;
}

void KillOwned(const engine::Component* owner) {
  if (owner) engine::Tweens::Kill(engine::TweenId::Of(owner));
}

engine::Wait WaitTween(TweenPtr tween) {
  // A null tween ends the wait at once. Both tests are needed: a killed tween is no longer active,
  // while a completed one may still be.
  return engine::WaitWhile([tween] { return tween && tween->IsActive() && !tween->IsComplete(); });
}

void SetShown(const engine::Component* c, bool shown) {
  if (c && c->sceneObject()) c->sceneObject()->SetActive(shown);
}

void SetShown(engine::SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void ScaleNow(const engine::Component* c, float scale) {
  if (c) c->transform()->SetLocalScale({scale, scale, scale});
}

engine::UiTransform* UiOf(const engine::Component* c) {
  return c ? dynamic_cast<engine::UiTransform*>(c->transform()) : nullptr;
}

void FitSize(engine::UiTransform* ui, const engine::Texture* texture, float w, float h,
             float factor) {
  if (!ui || !texture) return;
  const engine::Rect r = CorvanaMain::TextureHelpers::BestFit(texture, w, h, factor, false);
  ui->SetSizeWithCurrentAnchors(0, r.width);
  ui->SetSizeWithCurrentAnchors(1, r.height);
}

engine::SkeletonAnimation* RigOf(const engine::Component* graphic) {
  if (!graphic || !graphic->sceneObject()) return nullptr;
  engine::SkeletonAnimation* rig =
      graphic->sceneObject()->GetComponent<engine::SkeletonAnimation>();
  // An invalid skeleton counts as none, so callers need a single test.
  return rig && rig->valid() ? rig : nullptr;
}

std::shared_ptr<engine::TrackEntry> PlayRig(const engine::Component* graphic, int track,
                                            std::string_view name, bool loop) {
  engine::SkeletonAnimation* rig = RigOf(graphic);
  if (!rig || !rig->state()) return nullptr;
  return rig->state()->SetAnimation(track, name, loop);
}

void ChangeRigSkin(const engine::Component* graphic, std::string_view skin) {
  engine::SkeletonAnimation* rig = RigOf(graphic);
  if (!rig || !rig->skeleton()) return;
  // An unknown skin leaves the pose untouched.
  if (!rig->skeleton()->SetSkin(skin)) return;
  // Slots keep the old skin's attachments until they are reset. The reset also drops what the
  // running animation had set, so its state is applied again afterwards.
  rig->skeleton()->SetSlotsToSetupPose();
  if (rig->state()) rig->state()->Apply(*rig->skeleton());
  rig->Refresh();
}

void FreezeRig(const engine::Component* graphic, bool frozen) {
  engine::SkeletonAnimation* rig = RigOf(graphic);
  if (!rig) return;
  if (!frozen) {
    // Only the speed comes back; the animation goes on from the start, where freezing left track
    // 0.
    rig->timeScale = 1;
    return;
  }
  rig->timeScale = 0;
  if (rig->skeleton()) rig->skeleton()->SetBonesToSetupPose();
  if (rig->state()) {
    if (std::shared_ptr<engine::TrackEntry> entry = rig->state()->GetCurrent(0)) {
      entry->trackTime = 0;
    }
  }
  // Comes last, once the bones and the track time have both been put back.
  rig->Refresh();
}

}  // namespace mossbay::ORVEL::MODULE::DailyBonus
