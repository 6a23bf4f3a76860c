// GameUtils' colour, effect, language and reward-video helpers, and the screen-edge slide and
// language switch components. Callbacks of the reward video and the slides serve host callers:
// scripts pass nil for them.
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "src/interaction/move_in_out_screen_adapter.h"
#include "src/interaction/switch_object_by_language.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"
#include "src/scripting/utils/game_utils_effects.h"
#include "src/scripting/utils/game_utils_objects.h"
#include "src/scripting/utils/game_utils_pictures.h"

namespace mossbay::script_api {

namespace {

namespace G = ::mossbay::GameUtils;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using S = std::string;
using Adapter = MoveInOutScreenAdapter;

// A scene object or its transform; nil and destroyed objects as null.
SceneObject* ObjectArg(lua_State* L, int i) {
  // A null object returns before the casts, so only a live object of the wrong class reaches the
  // error at the end. Components other than a transform are not resolved to the object they sit
  // on.
  engine::Object* o = engine::lua_detail::ToObject(L, i, false).get();
  if (!o) return nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(o)) return so;
  if (auto* t = dynamic_cast<engine::Transform*>(o)) return t->sceneObject();
  // This call has to throw: no return follows it, and coming back from it would run off the end of
  // a function that must answer a pointer.
  engine::lua_detail::ThrowBadArg(L, i, "scene object or transform");
}

// The record is answered by value, so the helper works on its own copy and a script may change or
// reuse its range afterwards. A null pointer is turned into an argument error before it can be
// dereferenced.
G::NumberRange RangeArg(lua_State* L, int i) {
  auto* r = Arg<G::NumberRange*>(L, i);
  if (!r) engine::lua_detail::ThrowBadArg(L, i, "GameUtils.NumberRange");
  return *r;
}

// Scripts have no callback of these kinds to give: only nil is taken.
void NoCallback(lua_State* L, int i) {
  // An omitted argument passes as well as an explicit nil. Anything else is refused loudly, since
  // a script function dropped in silence would leave its author waiting for a call that cannot
  // come.
  if (!lua_isnoneornil(L, i)) throw engine::LuaArgError("scripts pass nil for this callback");
}

using TexturePtr = std::shared_ptr<engine::Texture>;

// Textures cross the boundary as shared pointers, so one that a script holds stays alive
// independently of other holders.
void InstallPictures(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      .Function("FileExists", [](S path) { return G::FileExists(path); })
      .Function("Texture2Texture2D", [](TexturePtr t) { return G::Texture2Texture2D(t); })
      .Function("SaveTexture", [](TexturePtr t, S path) { return G::SaveTexture(t, path); })
      .Function("GetTexture", [](S path) { return G::GetTexture(path); })
      .Function("RemoveTexture", [](S path) { return G::RemoveTexture(path); })
      .Function("SaveTextureToPersistent",
                [](TexturePtr t, S name) { return G::SaveTextureToPersistent(t, name); })
      .Function("GetTextureFrom", [](S name) { return G::GetTextureFrom(name); })
      .Function("RemoveTextureToPersistent",
                [](S name) { return G::RemoveTextureToPersistent(name); })
      .Function("GetSprite", [](S name) { return G::GetSprite(name); })
      // (raw or obj, filePath) or (parent, objPath, filePath).
      .Function(
          "SetTexture2RawImage",
          [](lua_State* L) -> int {
            // A string in third place marks the parent form: (panel, "a/raw", "pic.png") is taken
            // here, while (panel, "pic.png") falls through. The check is on the exact Lua type, so
            // a number there does not select this form.
            if (lua_type(L, 3) == LUA_TSTRING) {
              return Push(L, G::SetTexture2RawImage(ObjectArg(L, 1), Arg<S>(L, 2), Arg<S>(L, 3)));
            }
            // The raw object is fetched first because ObjectArg would reject a RawImage as neither
            // scene object nor transform.
            engine::Object* o = engine::lua_detail::ToObject(L, 1, false).get();
            if (auto* raw = dynamic_cast<engine::RawImage*>(o)) {
              return Push(L, G::SetTexture2RawImage(raw, Arg<S>(L, 2)));
            }
            // Scene objects, transforms and absent targets end up here. The cast above gives null
            // for a null pointer, so nil reaches the scene object overload as null, and any other
            // class is refused by ObjectArg.
            return Push(L, G::SetTexture2RawImage(ObjectArg(L, 1), Arg<S>(L, 2)));
          },
          engine::LuaSig("(target?: RawImage|SceneObject|Transform, pathOrObjPath: string, "
                         "filePath?: string) -> boolean"));
}

// Helpers with fixed, simple arguments are plain typed lambdas. Those with overloads, optional
// arguments or objects read the Lua stack themselves, and a signature is written out for them
// because a lambda taking only lua_State* reveals nothing of its arguments.
void InstallEffectHelpers(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      .Function("ColorTrim",
                [](Vec4 color) {
                  // The trimming is done on the lambda's own copy, which is then answered. A
                  // script has to use the returned colour, because the one it passed in stays as
                  // it was.
                  G::ColorTrim(color);
                  return color;
                })
      .Function(
          "SetAlpha",
          [](lua_State* L) -> int {
            return Push(L, G::SetAlpha(ObjectArg(L, 1), Arg<float>(L, 2)));
          },
          engine::LuaSig("(obj?: SceneObject|Transform, alpha: number) -> boolean"))
      .Function(
          "TweenVisibleAlpha2nd",
          [](lua_State* L) -> int {
            // Only the object may be absent; both ranges are demanded even then. A call with just
            // the object and two ranges hands on alpha1 1, alpha2 0 and loop -1.
            G::TweenVisibleAlpha2nd(ObjectArg(L, 1), RangeArg(L, 2), RangeArg(L, 3),
                                    Opt<float>(L, 4, 1), Opt<float>(L, 5, 0), Opt<int>(L, 6, -1));
            return 0;
          },
          engine::LuaSig("(obj?: SceneObject|Transform, range1: GameUtils.NumberRange, range2: "
                         "GameUtils.NumberRange, alpha1?: number, alpha2?: number, loop?: "
                         "integer)"))
      // (go, b) or (parent, path, b).
      .Function(
          "VisibleParticleSystem",
          [](lua_State* L) -> int {
            // The second argument's type picks the overload: a string is a path and moves the
            // visible flag to third place, otherwise the flag itself is expected in second place.
            if (lua_type(L, 2) == LUA_TSTRING) {
              G::VisibleParticleSystem(ObjectArg(L, 1), Arg<S>(L, 2), Arg<bool>(L, 3));
            } else {
              G::VisibleParticleSystem(ObjectArg(L, 1), Arg<bool>(L, 2));
            }
            return 0;
          },
          engine::LuaSig(
              "(go?: SceneObject|Transform, pathOrVisible: string|boolean, visible?: boolean)"))
      .Function(
          "PlayAnimation",
          [](lua_State* L) -> int {
            // PlayAnimation(obj, "idle") is passed on with loop false, track index 0 and stop
            // true, so a script that wants another track has to count past the loop flag.
            G::PlayAnimation(ObjectArg(L, 1), Arg<S>(L, 2), Opt<bool>(L, 3, false),
                             Opt<int>(L, 4, 0), Opt<bool>(L, 5, true));
            return 0;
          },
          engine::LuaSig("(obj?: SceneObject|Transform, name: string, loop?: boolean, "
                         "trackIndex?: integer, stop?: boolean)"))
      .Function(
          "UpdateRigidbody2DRotation",
          [](lua_State* L) -> int {
            G::UpdateRigidbody2DRotation(ObjectArg(L, 1));
            return 0;
          },
          engine::LuaSig("(go?: SceneObject|Transform)"))
      .Function("IsChinese", [] { return G::IsChinese(); })
      .Function("IsGetFreeRewardVideoReady", [] { return G::IsGetFreeRewardVideoReady(); })
      .Function(
          "PlayGetFreeRewardVideo",
          [](lua_State* L) -> int {
            // The callback is checked before the video is started, so a refused call has no effect
            // beyond its error.
            NoCallback(L, 2);
            G::PlayGetFreeRewardVideo(Arg<S>(L, 1), nullptr);
            return 0;
          },
          engine::LuaSig("(getFreeLockKey: string, callBack?: nil)"))
      .Function("RewardVideoCallback",
                [](S key, int rewarded) { G::RewardVideoCallback(key, rewarded); })
      .Function("CloseVideoCallback",
                [](S key, int rewarded) { G::CloseVideoCallback(key, rewarded); });
  // isReward() gives a reference to the host's own flag. Going through a getter and setter on each
  // access keeps scripts and host on the same value, where a constant copied at install time would
  // go stale.
  StaticProperties()
      .Add<bool>(
          "isReward", [] { return G::isReward(); }, [](bool v) { G::isReward() = v; })
      .Install(env, "GameUtils");
}

// Shared body of the two slide methods. With ':' the adapter is argument 1, the callback 2 and the
// fix flag 3, so a script writes adapter:MoveOut(nil, true). Leaving out the nil puts true in the
// callback's place and raises an error.
int SlideMethod(lua_State* L, bool in) {
  Adapter* a = Arg<Adapter*>(L, 1);
  NoCallback(L, 2);
  const bool fix = Arg<bool>(L, 3);
  // Both methods take the same arguments and their result goes straight back to the script, so the
  // direction flag is the sole difference between the two bindings.
  return Push(L, in ? a->SetOutScreenAndMoveIn(nullptr, fix) : a->MoveOut(nullptr, fix));
}

// Enumerations are exchanged with scripts as plain integers. The SizeType numbers have to match
// the C++ enumerators, because the Type property casts them straight across.
void InstallMoveInOut(engine::LuaEnv& env) {
  env.Expose("SizeType")
      .Value("Width", std::int64_t{0})
      .Value("Height", std::int64_t{1})
      .Value("Both", std::int64_t{2})
      .Value("Define", std::int64_t{3});
  auto t = env.ExposeType<Adapter>("MoveInOutScreenAdapter");
  t.Property(
       "Anchor", [](Adapter* a) { return static_cast<int>(a->Anchor); },
       [](Adapter* a, int v) {
         // A cast would accept any integer, so the range is checked first. The limits are those of
         // the AnchorType table published by InstallEnumerations: 8 is TopLeft, and 9 raises an
         // error and leaves the adapter's anchor unchanged.
         if (v < 0 || v > 8) throw engine::LuaArgError("an anchor is 0 to 8");
         a->Anchor = static_cast<AnchorType>(v);
       })
      .Property(
          "InDelay", [](Adapter* a) { return a->InDelay; },
          [](Adapter* a, float v) { a->InDelay = v; })
      .Property(
          "InTime", [](Adapter* a) { return a->InTime; },
          [](Adapter* a, float v) { a->InTime = v; })
      .Property(
          "InEase", [](Adapter* a) { return static_cast<int>(a->InEase); },
          [](Adapter* a, int v) { a->InEase = static_cast<engine::Ease>(v); })
      .Property(
          "UseInCurve", [](Adapter* a) { return a->UseInCurve; },
          [](Adapter* a, bool v) { a->UseInCurve = v; })
      .Property(
          "OutDelay", [](Adapter* a) { return a->OutDelay; },
          [](Adapter* a, float v) { a->OutDelay = v; })
      .Property(
          "OutTime", [](Adapter* a) { return a->OutTime; },
          [](Adapter* a, float v) { a->OutTime = v; })
      .Property(
          "OutEase", [](Adapter* a) { return static_cast<int>(a->OutEase); },
          [](Adapter* a, int v) { a->OutEase = static_cast<engine::Ease>(v); })
      .Property(
          "UseOutCurve", [](Adapter* a) { return a->UseOutCurve; },
          [](Adapter* a, bool v) { a->UseOutCurve = v; })
      .Property(
          "SizeObject", [](Adapter* a) { return a->SizeObject.get(); },
          [](Adapter* a, SceneObject* o) { a->SizeObject = o; })
      .Property(
          "Type", [](Adapter* a) { return static_cast<int>(a->Type); },
          [](Adapter* a, int v) {
            // The four SizeType values are the whole range. Throwing before the assignment means
            // that a bad number such as 4 leaves the old setting in place.
            if (v < 0 || v > 3) throw engine::LuaArgError("a size type is 0 to 3");
            a->Type = static_cast<SizeType>(v);
          })
      .Property(
          "Size", [](Adapter* a) { return a->Size; }, [](Adapter* a, Vec2 v) { a->Size = v; })
      .Property(
          "SizeScale", [](Adapter* a) { return a->SizeScale; },
          [](Adapter* a, Vec2 v) { a->SizeScale = v; })
      .Property(
          "AutoStart", [](Adapter* a) { return a->AutoStart; },
          [](Adapter* a, bool v) { a->AutoStart = v; })
      .Property(
          "OldPos", [](Adapter* a) { return a->OldPos(); },
          [](Adapter* a, Vec3 v) { a->SetOldPos(v); });
  t.Method(
       "GetOutScreenPoint",
       [](lua_State* L) -> int {
         const auto p = Arg<Adapter*>(L, 1)->GetOutScreenPoint(Arg<bool>(L, 2));
         // An adapter that can give no point answers nil rather than a zero vector, so scripts
         // must test the result before reading its coordinates.
         if (!p) return Push(L, nullptr);
         return Push(L, *p);
       },
       engine::LuaSig("(fix: boolean) -> Vec3?"))
      .Method("SetOutScreen", [](Adapter* a, bool fix) { return a->SetOutScreen(fix); })
      .Method(
          "SetOutScreenAndMoveIn", [](lua_State* L) -> int { return SlideMethod(L, true); },
          engine::LuaSig("(f: nil, fix: boolean) -> boolean"))
      .Method(
          "MoveOut", [](lua_State* L) -> int { return SlideMethod(L, false); },
          engine::LuaSig("(f: nil, fix: boolean) -> boolean"))
      .Method("ResetOldPos", [](Adapter* a) { a->ResetOldPos(); });
}

void InstallLanguageSwitch(engine::LuaEnv& env) {
  auto t = env.ExposeType<SwitchObjectByLanguage>("SwitchObjectByLanguage");
  // The lookup by name works on one component and is called with ':', whereas GetLanguage belongs
  // to the type, takes no component and is called with '.'.
  t.Method("GetTargetLanguageObject", [](SwitchObjectByLanguage* s, S name) {
     return s->GetTargetLanguageObject(name);
   }).Function("GetLanguage", [] { return SwitchObjectByLanguage::GetLanguage(); });
}

}  // namespace

// The one entry point here visible to other sources. GameUtils is filled partly by the first two
// steps and partly by InstallGameUtils, so a new helper's name should be checked against both
// sets.
void InstallFxParts(engine::LuaEnv& env) {
  InstallPictures(env);
  InstallEffectHelpers(env);
  InstallMoveInOut(env);
  InstallLanguageSwitch(env);
}

}  // namespace mossbay::script_api
