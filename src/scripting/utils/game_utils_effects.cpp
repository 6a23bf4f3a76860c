/*
 * Changes the look and motion of scene objects through components looked up on each call, and runs
 * the reward video exchange. The object helpers do nothing when the object or component is absent.
 * A looping fade is a chain of separate sequences, each ending in a callback that calls the
 * function again with the remaining count. The reward video keeps one callback, one flag and two
 * event handles between calls: playing sets them, the reward event raises the flag, and the close
 * event clears them all before the callback may run.
 */
#include "src/scripting/utils/game_utils_effects.h"

#include <cmath>

#include "engine/animation/particle_system.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "src/bridge/ads/qz_utils_ads.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/qz_utils.h"
#include "src/scripting/utils/game_utils_objects.h"

namespace mossbay::GameUtils {

using engine::Color;
using engine::SceneObject;

// Channels are judged one by one, so (300, 51, 1, 0) becomes (1, 0.2, 1, 0); a value of exactly 1
// counts as already normalised.
void ColorTrim(engine::Vec4& color) {
  for (int i = 0; i < 4; ++i) {
    float& c = color[i];
    if (c > 255) {
      c = 1;
    } else if (c > 1) {
      c /= 255;
    }
  }
}

bool SetAlpha(SceneObject* obj, float alpha) {
  if (!obj) return false;
  // The sprite wins: on an object with both components the image keeps its alpha.
  if (auto* sprite = obj->GetComponent<engine::SpriteRenderer>()) {
    Color c = sprite->color();
    c.a = alpha;
    sprite->SetColor(c);
    return true;
  }
  if (auto* image = obj->GetComponent<engine::Image>()) {
    Color c = image->color();
    c.a = alpha;
    image->SetColor(c);
    return true;
  }
  return false;
}

namespace {

// One cycle on one colour target; only the cycle that owns the loop step restarts the whole
// operation, so an object with both a sprite and an image keeps one restart per cycle.
void FadeCycle(SceneObject* obj, engine::Object* colour, float interval, float half, float alpha1,
               float alpha2, std::function<void()> loopStep) {
  // With interval 1 and half 0.5 the first fade starts at 1 s, the second at 1.5 s, and the loop
  // step runs at 2 s.
  auto s = engine::Tweens::NewSequence();
  s->AppendInterval(interval);
  auto in = engine::Tweens::Fade(colour, alpha1, half);
  in->SetEase(engine::Ease::InSine);
  auto out = engine::Tweens::Fade(colour, alpha2, half);
  out->SetEase(engine::Ease::InSine);
  s->Append(in).Append(out);
  if (loopStep) s->AppendCallback(std::move(loopStep));
  // The id is the scene object while the target is the coloured component, so the sprite's and the
  // image's sequences share one id.
  s->SetId(engine::TweenId::Of(obj));
  s->SetTarget(colour);
}

}  // namespace

void TweenVisibleAlpha2nd(SceneObject* obj, NumberRange range1, NumberRange range2, float alpha1,
                          float alpha2, int loop) {
  if (!obj) return;
  // Both ranges are drawn again on every call, so each cycle has its own wait and fade time.
  const float interval = range1.Get();
  const float half = range2.Get() / 2;
  std::function<void()> loopStep;
  if (loop != 0) {
    const engine::Ref<SceneObject> ref(obj);
    // A loop of 2 passes on 1, then 0, and the call with 0 builds no step: three cycles in all.
    // Any negative count is passed on as -1.
    const int next = loop > 0 ? loop - 1 : -1;
    // The step runs after this call has returned, so it captures a Ref and ends the loop when that
    // yields null.
    loopStep = [ref, range1, range2, alpha1, alpha2, next] {
      if (SceneObject* o = ref.get()) TweenVisibleAlpha2nd(o, range1, range2, alpha1, alpha2, next);
    };
  }
  bool stepGiven = false;
  if (auto* sprite = obj->GetComponent<engine::SpriteRenderer>()) {
    FadeCycle(obj, sprite, interval, half, alpha1, alpha2, loopStep);
    stepGiven = true;
  }
  if (auto* image = obj->GetComponent<engine::Image>()) {
    FadeCycle(obj, image, interval, half, alpha1, alpha2, stepGiven ? nullptr : loopStep);
  }
}

void VisibleParticleSystem(SceneObject* go, bool b) {
  if (!go) return;
  auto* ps = go->GetComponent<engine::ParticleSystem>();
  if (!ps) return;
  if (b) {
    if (ps->isStopped() || ps->isPaused()) ps->Play();
  } else if (ps->isPlaying()) {
    ps->Stop();
  }
}

void VisibleParticleSystem(const SceneObject* parent, std::string_view path, bool b) {
  // A path that leads nowhere gives null, which the other overload ignores.
  VisibleParticleSystem(FindGameObjectByName(parent, path, "/"), b);
}

void PlayAnimation(SceneObject* obj, std::string_view name, bool loop, int trackIndex, bool stop) {
  if (!obj) return;
  auto* anim = obj->GetComponent<engine::SkeletonAnimation>();
  if (!anim || !anim->valid()) return;
  engine::AnimationState* state = anim->state();
  // The test reads track 0 whatever trackIndex is, and a match returns before loop or stop is
  // considered.
  if (auto current = state->GetCurrent(0);
      current && current->animation && current->animation->name() == name) {
    return;
  }
  if (stop) {
    // Clearing has to come before SetAnimation, or it would remove the animation just set.
    anim->skeleton()->SetToSetupPose();
    state->ClearTracks();
  }
  state->SetAnimation(trackIndex, name, loop);
}

void UpdateRigidbody2DRotation(SceneObject* go) {
  if (!go) return;
  auto* body = go->GetComponent<engine::Rigidbody2D>();
  if (!body || body->bodyType != engine::BodyType2D::Dynamic) return;
  const float s = go->transform()->localScale().x > 0 ? 1.f : -1.f;
  const engine::Vec2 v = body->velocity();
  // The factor converts radians to degrees. Velocity (-1, 0) gives 180 for a positive x scale, but
  // 0 for a negative one, since both components are negated first.
  body->MoveRotation(std::atan2(s * v.y, s * v.x) * 57.29578f);
}

bool IsChinese() {
  return QZChannelUtils::GetLanguageByChannel() == engine::SystemLanguage::Chinese;
}

// --- reward video ---

namespace {
EventHandle g_rewardHandle = 0;
EventHandle g_closeHandle = 0;
}  // namespace

ED_Void& s_GetFreeRewardVideoCallback() {
  static ED_Void callback;
  return callback;
}

bool& isReward() {
  static bool value = false;
  return value;
}

bool IsGetFreeRewardVideoReady() {
  return QZUtils::IsGetFreeRewardVideoReady();
}

void PlayGetFreeRewardVideo(std::string_view getFreeLockKey, ED_Void callBack) {
  // The callback and flag are set before the video starts, so events raised during the play call
  // already find this video's state.
  s_GetFreeRewardVideoCallback() = std::move(callBack);
  isReward() = false;
  // A second play before the first video closed would otherwise stack handlers.
  if (g_rewardHandle) QZUtils::OnGetFreeRewardVideoCallback.Unsubscribe(g_rewardHandle);
  if (g_closeHandle) QZUtils::OnGetFreeRewardVideoClose.Unsubscribe(g_closeHandle);
  g_rewardHandle = QZUtils::OnGetFreeRewardVideoCallback.Subscribe(&RewardVideoCallback);
  g_closeHandle = QZUtils::OnGetFreeRewardVideoClose.Subscribe(&CloseVideoCallback);
  QZUtils::PlayGetFreeRewardVideo(getFreeLockKey, true);
}

void RewardVideoCallback(const std::string& /*getFreeLockKey*/, int /*rewarded*/) {
  // The arrival of the event is what counts; its number is not read.
  isReward() = true;
}

void CloseVideoCallback(const std::string& /*getFreeLockKey*/, int /*rewarded*/) {
  // Everything is moved out and reset before the callback runs, so a callback that starts another
  // video does not have its new registration wiped.
  ED_Void callback = std::move(s_GetFreeRewardVideoCallback());
  const bool rewarded = isReward();
  // A moved-from std::function has an unspecified content, hence the explicit null.
  s_GetFreeRewardVideoCallback() = nullptr;
  isReward() = false;
  if (g_rewardHandle) QZUtils::OnGetFreeRewardVideoCallback.Unsubscribe(g_rewardHandle);
  if (g_closeHandle) QZUtils::OnGetFreeRewardVideoClose.Unsubscribe(g_closeHandle);
  g_rewardHandle = g_closeHandle = 0;
  if (callback && rewarded) callback();
}

}  // namespace mossbay::GameUtils
