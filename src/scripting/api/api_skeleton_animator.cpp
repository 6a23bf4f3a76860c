// The animator-driven skeleton for scripts: a skeleton animation whose pose follows the
// animation player on its object. It keeps every member of SkeletonAnimation (slots, bones,
// skins); what it adds tells which animation the player shows and how far in.
#include <string>

#include "engine/animation/animation_player.h"
#include "engine/skeleton/animation.h"
#include "engine/skeleton/skeleton_animator.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

void InstallSkeletonAnimator(engine::LuaEnv& env) {
  using SA = engine::SkeletonAnimator;
  env.ExposeType<SA>("SkeletonAnimator")
      .Property(
          "player", [](lua_State* L) -> int { return Push(L, Arg<SA*>(L, 1)->player()); },
          engine::LuaSig("AnimationPlayer?"))
      .Property("currentAnimationName",
                [](SA* s) -> std::string {
                  const engine::Animation* a = s->currentAnimation();
                  return a ? a->name() : std::string();
                })
      .Property("animationTime", [](SA* s) { return s->animationTime(); });
}

}  // namespace mossbay::script_api
