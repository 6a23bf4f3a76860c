// Helpers the daily bonus parts share: tweens owned by a component (so its destruction kills
// them and their callbacks), waiting on a tween inside a routine, fitting a picture into a box,
// and driving the skeleton that a button or box graphic may carry on its object.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tweens.h"

namespace mossbay::ORVEL::MODULE::DailyBonus {

using TweenPtr = engine::Tweens::TweenPtr;

// Tags the tween with the owner's id; KillOwned ends every such tween without completing it.
TweenPtr Own(const engine::Component* owner, TweenPtr tween);
void KillOwned(const engine::Component* owner);
// Resumes once the tween completed or was killed.
engine::Wait WaitTween(TweenPtr tween);

// Shows or hides the component's object; nothing for null.
void SetShown(const engine::Component* c, bool shown);
void SetShown(engine::SceneObject* o, bool shown);
// Sets a uniform local scale; nothing for null.
void ScaleNow(const engine::Component* c, float scale);

// The UI transform of a component's object, or null.
engine::UiTransform* UiOf(const engine::Component* c);
// Sizes the element to the texture fitted into w x h times `factor`; nothing without a texture.
void FitSize(engine::UiTransform* ui, const engine::Texture* texture, float w, float h,
             float factor);

// The skeleton on the graphic's object, or null (a plain graphic has none).
engine::SkeletonAnimation* RigOf(const engine::Component* graphic);
// Sets an animation on a track; null when there is no skeleton or no such animation.
std::shared_ptr<engine::TrackEntry> PlayRig(const engine::Component* graphic, int track,
                                            std::string_view name, bool loop);
// Sets the skin by name, puts the slots back to the set-up pose and poses again at once.
void ChangeRigSkin(const engine::Component* graphic, std::string_view skin);
// Frozen: time scale 0, bones in the set-up pose, track 0 back at its start.
void FreezeRig(const engine::Component* graphic, bool frozen);

}  // namespace mossbay::ORVEL::MODULE::DailyBonus
