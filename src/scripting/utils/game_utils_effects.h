// GameUtils' colour and effect helpers: colour trimming, alpha of a sprite or UI image, the
// looping random fade, particle and 2D body switches, the language test, and the reward video
// wrapper that calls back only when the reward arrived before the video closed. Main thread only.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/value_types.h"
#include "src/scripting/utils/game_utils_numbers.h"

namespace mossbay::GameUtils {

// Per channel: above 255 becomes 1, above 1 is divided by 255, others stay.
void ColorTrim(engine::Vec4& color);
// The alpha of obj's sprite renderer, else of its UI image, keeping the colour; false for an
// absent object or neither component.
bool SetAlpha(engine::SceneObject* obj, float alpha);
// Waits range1.Get() seconds, fades to alpha1 and to alpha2 in range2.Get() / 2 seconds each
// (in-sine), then starts again: forever for loop -1, loop more times for loop above 0. The
// sequences' id is obj.
void TweenVisibleAlpha2nd(engine::SceneObject* obj, NumberRange range1, NumberRange range2,
                          float alpha1 = 1, float alpha2 = 0, int loop = -1);
// Plays a stopped or paused particle system (b) or stops a playing one (!b).
void VisibleParticleSystem(engine::SceneObject* go, bool b);
void VisibleParticleSystem(const engine::SceneObject* parent, std::string_view path, bool b);
// On obj's skeleton animation: nothing when its first track already plays `name`; with stop the
// skeleton goes to its setup pose and every track is cleared first.
void PlayAnimation(engine::SceneObject* obj, std::string_view name, bool loop = false,
                   int trackIndex = 0, bool stop = true);
// Turns a dynamic 2D body to face along its velocity, mirrored by the sign of the x scale.
void UpdateRigidbody2DRotation(engine::SceneObject* go);

// The channel's language is Chinese.
bool IsChinese();

// --- reward video ---
using ED_Void = std::function<void()>;
// The callback of the video being shown and whether its reward event arrived.
ED_Void& s_GetFreeRewardVideoCallback();
bool& isReward();
bool IsGetFreeRewardVideoReady();
void PlayGetFreeRewardVideo(std::string_view getFreeLockKey, ED_Void callBack);
void RewardVideoCallback(const std::string& getFreeLockKey, int rewarded);
void CloseVideoCallback(const std::string& getFreeLockKey, int rewarded);

}  // namespace mossbay::GameUtils
