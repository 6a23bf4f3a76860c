// Describes the animation types to the type registry so documents carry them: AnimationClip
// (a data asset), AnimationPlayer and ParticleSystem with their records.
#pragma once

namespace engine {

void RegisterAnimationTypes();

}  // namespace engine
