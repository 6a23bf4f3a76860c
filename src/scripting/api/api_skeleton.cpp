// Skeletons for scripts: the skeleton component, its animation state and track entries, and
// handles on its slots and bones. A slot or bone handle names its component and an index; using
// it after the component was destroyed or its skeleton made again is a Lua error, never a
// dangling access.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_animation.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::SkeletonAnimation;
using S = std::string;

// What a handle reaches through: a live component with a skeleton.
engine::Skeleton& SkeletonOf(const engine::Ref<SkeletonAnimation>& owner) {
  // The owner is looked up again on each call, and the reference returned is meant for that call
  // only. Callers keep the Ref and come back here instead of storing the skeleton, since a
  // component may lose or swap its skeleton between two script calls.
  SkeletonAnimation* sa = owner.get();
  if (!sa) throw engine::LuaArgError("the skeleton animation was destroyed");
  // A component can exist without a skeleton, so this case has its own message and a script writer
  // can tell it from a destroyed component.
  if (!sa->skeleton()) throw engine::LuaArgError("the skeleton animation has no skeleton");
  return *sa->skeleton();
}

// A script's handle on one slot. It stores no pointer to the slot, only what is needed to find it
// again: the component, the data the index was taken from, and the index.
struct SkeletonSlot {
  engine::Ref<SkeletonAnimation> owner;
  // The data it was found in, held so that no other data can take its address.
  std::shared_ptr<const engine::SkeletonData> data;
  // Position in the skeleton's slot list, meaningful only together with the data above. FindSlot
  // refuses negative results before it makes a handle, so the cast in Get() starts from zero or
  // more.
  int index = 0;
  // Finds the slot afresh for each use. SkeletonOf raises the error for a destroyed component or
  // an absent skeleton, then the data check decides whether the index still applies.
  engine::Slot& Get() const {
    engine::Skeleton& sk = SkeletonOf(owner);
    // Data is compared by address, not by content. A skeleton rebuilt from the same data object
    // passes, and the index still names the same slot; one built from other data fails here,
    // before the index is used on a list it may not fit.
    if (sk.data() != data) throw engine::LuaArgError("the slot's skeleton was replaced");
    return sk.slots()[static_cast<std::size_t>(index)];
  }
};

// The bone counterpart of SkeletonSlot, with the same rule: the index counts only while the
// skeleton uses the data it was found in.
struct SkeletonBone {
  engine::Ref<SkeletonAnimation> owner;
  // Held for the same reason as in SkeletonSlot: while the handle lives, this address cannot be
  // reused by other data, which would make the comparison in Get() pass wrongly.
  std::shared_ptr<const engine::SkeletonData> data;
  int index = 0;
  // The check must come before the indexing, because nothing here compares the index with the size
  // of the bone list.
  engine::Bone& Get() const {
    engine::Skeleton& sk = SkeletonOf(owner);
    if (sk.data() != data) throw engine::LuaArgError("the bone's skeleton was replaced");
    return sk.bones()[static_cast<std::size_t>(index)];
  }
};

// Unlike the slot and bone handles, this one keeps no data to compare. It reaches whatever state
// the component has at the time of the call, so a handle kept by a script carries on with a new
// state if the component gets one.
struct SkeletonAnimationState {
  engine::Ref<SkeletonAnimation> owner;
  engine::AnimationState& Get() const {
    SkeletonAnimation* sa = owner.get();
    if (!sa) throw engine::LuaArgError("the skeleton animation was destroyed");
    // Reached when the state went away after the script took its handle; the component's "state"
    // property gives nil when there is none to begin with.
    if (!sa->state()) throw engine::LuaArgError("the skeleton animation has no state");
    return *sa->state();
  }
};

using Entry = engine::TrackEntry;
using EntryPtr = std::shared_ptr<Entry>;

// Entries reach scripts as shared pointers, so these accessors read and write the entry directly,
// without the component lookup that the other handles make. Times and mix lengths are held at zero
// or above: writing -0.5 to trackTime stores 0, and a NaN also becomes 0, because std::max keeps
// its first argument when the comparison is false. The timeScale and alpha values are stored as
// given.
void InstallTrackEntry(engine::LuaEnv& env) {
  env.ExposeRecord<Entry>("SkeletonTrackEntry")
      .Property("animationName", [](Entry* e) { return e->animation->name(); })
      .Property("track", [](Entry* e) { return e->track; })
      .Property("duration", [](Entry* e) { return e->animation->duration(); })
      .Property("isComplete", [](Entry* e) { return e->IsComplete(); })
      .Property(
          "loop", [](Entry* e) { return e->loop; }, [](Entry* e, bool v) { e->loop = v; })
      .Property(
          "timeScale", [](Entry* e) { return e->timeScale; },
          [](Entry* e, float v) { e->timeScale = v; })
      .Property(
          "alpha", [](Entry* e) { return e->alpha; }, [](Entry* e, float v) { e->alpha = v; })
      .Property(
          "trackTime", [](Entry* e) { return e->trackTime; },
          [](Entry* e, float v) { e->trackTime = std::max(0.0f, v); })
      .Property(
          "mixDuration", [](Entry* e) { return e->mixDuration; },
          [](Entry* e, float v) { e->mixDuration = std::max(0.0f, v); });
}

void InstallState(engine::LuaEnv& env) {
  using St = SkeletonAnimationState;
  // Each member goes through Get(), so a call on a handle whose component is gone ends in a Lua
  // error. A negative defaultMix is stored as 0, while timeScale is not limited.
  env.ExposeRecord<St>("SkeletonAnimationState")
      .Property(
          "defaultMix", [](St* s) { return s->Get().defaultMix; },
          [](St* s, float v) { s->Get().defaultMix = std::max(0.0f, v); })
      .Property(
          "timeScale", [](St* s) { return s->Get().timeScale; },
          [](St* s, float v) { s->Get().timeScale = v; })
      .Method("SetAnimation",
              [](St* s, int track, S name, bool loop) -> EntryPtr {
                // The entry is handed back so that a script can go on to adjust it, for example
                // its mixDuration or alpha.
                return s->Get().SetAnimation(track, name, loop);
              })
      .Method("AddAnimation",
              [](St* s, int track, S name, bool loop, float delay) -> EntryPtr {
                return s->Get().AddAnimation(track, name, loop, delay);
              })
      .Method("GetCurrent", [](St* s, int track) -> EntryPtr { return s->Get().GetCurrent(track); })
      .Method("SetMix", [](St* s, S from, S to, float d) { s->Get().SetMix(from, to, d); })
      .Method("ClearTrack", [](St* s, int track) { s->Get().ClearTrack(track); })
      .Method("ClearTracks", [](St* s) { s->Get().ClearTracks(); });
}

void InstallSlotsAndBones(engine::LuaEnv& env) {
  // The index is read from the handle itself and so still answers after the component is gone; the
  // other members go through Get() and raise an error then.
  env.ExposeRecord<SkeletonSlot>("SkeletonSlot")
      .Property("name", [](SkeletonSlot* s) { return s->Get().data().name; })
      .Property("index", [](SkeletonSlot* s) { return s->index; })
      .Property(
          "boneName",
          [](SkeletonSlot* s) {
            // Get() runs first so that a stale handle is refused before its slot is used. The slot
            // gives a bone index, which is then looked up in the same skeleton's bone list.
            const engine::Slot& slot = s->Get();
            return SkeletonOf(s->owner).bones()[static_cast<std::size_t>(slot.bone())].data().name;
          })
      .Property(
          "color", [](SkeletonSlot* s) { return s->Get().color(); },
          [](SkeletonSlot* s, engine::Color c) { s->Get().SetColor(c); })
      .Property(
          "attachmentName",
          [](SkeletonSlot* s) -> S {
            // A slot may show nothing, and its attachment is then null; scripts see that as an
            // empty name, not nil.
            const auto& a = s->Get().attachment();
            return a ? a->name() : S();
          },
          [](SkeletonSlot* s, S name) {
            const engine::Slot& slot = s->Get();
            // A failed change becomes a Lua error naming both the attachment and the slot. The
            // component's own SetAttachment method instead returns the result for the script to
            // test.
            if (!SkeletonOf(s->owner).SetAttachment(slot.data().name, name))
              throw engine::LuaArgError("no attachment \"" + name + "\" for slot \"" +
                                        slot.data().name + "\"");
          })
      .Method("SetToSetupPose", [](SkeletonSlot* s) {
        // Restores this one slot by hand, colour first and then attachment, leaving the skeleton's
        // other slots alone.
        engine::Slot& slot = s->Get();
        slot.SetColor(slot.data().color);
        const S& name = slot.data().attachment;
        // An empty name in the slot data means that the setup pose shows nothing, so the slot is
        // cleared without a lookup. Otherwise the skeleton is asked for the attachment by slot
        // index and name.
        slot.SetAttachment(name.empty() ? nullptr
                                        : SkeletonOf(s->owner).GetAttachment(slot.index(), name));
      });
  // The builder is kept in a variable because the helper below goes on adding properties to it
  // after this chain ends.
  auto bone = env.ExposeRecord<SkeletonBone>("SkeletonBone");
  bone.Property("name", [](SkeletonBone* b) { return b->Get().data().name; })
      .Property("index", [](SkeletonBone* b) { return b->index; })
      .Property("length", [](SkeletonBone* b) { return b->Get().data().length; })
      .Property("worldX", [](SkeletonBone* b) { return b->Get().worldX; })
      .Property("worldY", [](SkeletonBone* b) { return b->Get().worldY; })
      .Property("worldRotationX", [](SkeletonBone* b) { return b->Get().WorldRotationX(); })
      .Property("worldScaleX", [](SkeletonBone* b) { return b->Get().WorldScaleX(); })
      .Property("worldScaleY", [](SkeletonBone* b) { return b->Get().WorldScaleY(); })
      .Method("LocalToWorld",
              [](SkeletonBone* b, engine::Vec2 p) { return b->Get().LocalToWorld(p); })
      .Method("WorldToLocal",
              [](SkeletonBone* b, engine::Vec2 p) { return b->Get().WorldToLocal(p); })
      .Method("SetToSetupPose", [](SkeletonBone* b) { b->Get().SetToSetupPose(); });
  // Local placement, read and written as the animation leaves it.
  auto local = [&bone](const char* name, float engine::Bone::*member) {
    // The member pointer is captured by value, since the accessors run long after this function
    // has returned; the builder is captured by reference because it is used only during
    // installation. One helper thus serves five floats: writing 12.5 to a bone's x stores it in
    // Bone::x.
    bone.Property(
        name, [member](SkeletonBone* b) { return b->Get().*member; },
        [member](SkeletonBone* b, float v) {
          // Infinities and NaN are refused before the bone is touched, so a rejected write leaves
          // the old value in place.
          if (!std::isfinite(v)) throw engine::LuaArgError("a bone's placement must be a number");
          b->Get().*member = v;
        });
  };
  local("x", &engine::Bone::x);
  local("y", &engine::Bone::y);
  local("rotation", &engine::Bone::rotation);
  local("scaleX", &engine::Bone::scaleX);
  local("scaleY", &engine::Bone::scaleY);
}

void InstallSkeletonAnimation(engine::LuaEnv& env) {
  using SA = SkeletonAnimation;
  // Both lists are copied out anew at each read. Editing a returned list does not change the data,
  // and a script that loops over names should read the property once.
  env.ExposeType<engine::SkeletonData>("SkeletonData")
      .Property("animationNames",
                [](engine::SkeletonData* d) {
                  std::vector<S> out;
                  for (const auto& a : d->animations()) out.push_back(a->name());
                  return out;
                })
      .Property("skinNames", [](engine::SkeletonData* d) {
        std::vector<S> out;
        for (const auto& s : d->skins()) out.push_back(s->name());
        return out;
      });
  // The members fall into two groups. Settings such as loop, timeScale and initialSkinName are
  // plain fields of the component and work before it has a skeleton. Members that go through
  // SkeletonOf, such as color and skinName, raise an error until there is one, so scripts can
  // check "valid" or "state" without risking that error.
  env.ExposeType<SA>("SkeletonAnimation")
      .Property(
          "skeletonData",
          [](lua_State* L) -> int { return Push(L, Arg<SA*>(L, 1)->skeletonData()); },
          [](lua_State* L) -> int {
            // Slot and bone handles taken earlier still hold the old data, so they start to fail
            // once the component's skeleton carries the new one.
            Arg<SA*>(L, 1)->SetSkeletonData(Arg<std::shared_ptr<engine::SkeletonData>>(L, 2));
            return 0;
          },
          engine::LuaSig("SkeletonData?"))
      .Property(
          "initialSkinName", [](SA* s) { return s->initialSkinName; },
          [](SA* s, S v) { s->initialSkinName = v; })
      .Property(
          "animationName", [](SA* s) { return s->animationName; },
          [](SA* s, S v) { s->animationName = v; })
      .Property(
          "loop", [](SA* s) { return s->loop; }, [](SA* s, bool v) { s->loop = v; })
      .Property(
          "timeScale", [](SA* s) { return s->timeScale; }, [](SA* s, float v) { s->timeScale = v; })
      .Property("valid", [](SA* s) { return s->valid(); })
      .Property(
          "color", [](SA* s) { return SkeletonOf(engine::Ref<SA>(s)).color; },
          [](SA* s, engine::Color c) { SkeletonOf(engine::Ref<SA>(s)).color = c; })
      .Property("skinName",
                [](SA* s) -> S {
                  // No skin set reads as an empty string, while a component without a skeleton is
                  // an error.
                  const auto& skin = SkeletonOf(engine::Ref<SA>(s)).skin();
                  return skin ? skin->name() : S();
                })
      .Property("state",
                [](SA* s) -> std::shared_ptr<SkeletonAnimationState> {
                  // Returns nil instead of throwing, so a script can test for a state before using
                  // it. Each successful read makes a new handle onto the same component.
                  if (!s->state()) return nullptr;
                  return std::make_shared<SkeletonAnimationState>(
                      SkeletonAnimationState{engine::Ref<SA>(s)});
                })
      .Method("Initialize", [](SA* s, bool overwrite) { return s->Initialize(overwrite); })
      .Method("FindSlot",
              [](SA* s, S name) -> std::shared_ptr<SkeletonSlot> {
                // Having no skeleton raises an error, but an unknown slot name is an ordinary
                // answer and gives nil.
                engine::Skeleton& sk = SkeletonOf(engine::Ref<SA>(s));
                const int i = sk.FindSlotIndex(name);
                if (i < 0) return nullptr;
                // The data is recorded together with the index found under it; Get() later
                // compares this pointer with the skeleton's current one.
                return std::make_shared<SkeletonSlot>(
                    SkeletonSlot{engine::Ref<SA>(s), sk.data(), i});
              })
      .Method("FindBone",
              [](SA* s, S name) -> std::shared_ptr<SkeletonBone> {
                engine::Skeleton& sk = SkeletonOf(engine::Ref<SA>(s));
                // The index comes from the skeleton's data, the same object that is stored in the
                // handle.
                const int i = sk.data()->FindBoneIndex(name);
                if (i < 0) return nullptr;
                return std::make_shared<SkeletonBone>(
                    SkeletonBone{engine::Ref<SA>(s), sk.data(), i});
              })
      .Method("SetSkin",
              [](SA* s, S name) {
                engine::Skeleton& sk = SkeletonOf(engine::Ref<SA>(s));
                // With an unsuccessful change the function stops here, so the slots are not reset
                // and the script gets false.
                if (!sk.SetSkin(name)) return false;
                // The reset follows the skin change, so it works with the new skin in place.
                // Scripts that set their own slot colours or attachments should do so after
                // SetSkin, not before.
                sk.SetSlotsToSetupPose();
                return true;
              })
      .Method("SetAttachment",
              [](SA* s, S slot, S attachment) {
                return SkeletonOf(engine::Ref<SA>(s)).SetAttachment(slot, attachment);
              })
      .Method("SetToSetupPose", [](SA* s) { SkeletonOf(engine::Ref<SA>(s)).SetToSetupPose(); })
      .Method("SetBonesToSetupPose",
              [](SA* s) { SkeletonOf(engine::Ref<SA>(s)).SetBonesToSetupPose(); })
      .Method("SetSlotsToSetupPose",
              [](SA* s) { SkeletonOf(engine::Ref<SA>(s)).SetSlotsToSetupPose(); })
      .Method("Refresh", [](SA* s) { s->Refresh(); })
      .Method(
          "RenderInto",
          [](lua_State* L) -> int {
            // Arguments are read by stack position: 1 is the component, 2 the target, 3 the view,
            // 4 the background. The target is checked because it is dereferenced below.
            auto target = Arg<std::shared_ptr<engine::RenderTexture>>(L, 2);
            if (!target) throw engine::LuaArgError("RenderInto needs a render texture");
            // With no background given, all four colour components are zero.
            const engine::Color background = Opt<engine::Color>(L, 4, engine::Color{0, 0, 0, 0});
            return Push(L,
                        Arg<SA*>(L, 1)->RenderInto(*target, Arg<engine::Rect>(L, 3), background));
          },
          engine::LuaSig("(target: RenderTexture, view: Rect, background?: Color) -> boolean"));
}

}  // namespace

void InstallSkeleton(engine::LuaEnv& env) {
  // Types are installed before those whose members hand them out: track entries before the state
  // that returns them, then slots and bones before the component with FindSlot and FindBone.
  InstallTrackEntry(env);
  InstallState(env);
  InstallSlotsAndBones(env);
  InstallSkeletonAnimation(env);
}

}  // namespace mossbay::script_api
