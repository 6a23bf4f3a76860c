// Tweens for scripts: the Tweens table makes them (moves, scales, rotations, fades, colours,
// shakes and values through Lua getters and setters) and finds and kills them; Tween and
// Sequence records configure and control one, each setter answering the record so calls chain:
//
//   Tweens.LocalMove(obj.transform, {x = 0, y = 2, z = 0}, 0.5)
//       :SetEase(Ease.OutBack):SetDelay(0.2):OnComplete(function() ... end)
//   local s = Tweens.Sequence()
//   s:Append(Tweens.Fade(sprite, 0, 0.3)):AppendInterval(1):AppendCallback(fn)
//
// Ids are strings, numbers or engine objects. Ease and LoopType are tables of numbers. The
// scene-document tween components (PositionTween, ScaleTween, AlphaTween) play and stop.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/tween/tween_components.h"
#include "engine/tween/tweens.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::LuaSig;
using engine::Sequence;
using engine::Tween;
using engine::TweenId;
using engine::Tweens;
using engine::Vec3;

// A Tween or a Sequence record at `i`.
std::shared_ptr<Tween> TweenArg(lua_State* L, int i) {
  // A missing or nil argument gives a null pointer, not an error.
  if (lua_isnoneornil(L, i)) return nullptr;
  // A Sequence record does not convert as a Tween record, so the failure of the first attempt is
  // expected and leads to the second. The Sequence pointer then widens to its base and shares
  // ownership. For an argument that is neither, the script sees the error of the second attempt.
  try {
    return Arg<std::shared_ptr<Tween>>(L, i);
  } catch (const engine::LuaArgError&) {
    return Arg<std::shared_ptr<Sequence>>(L, i);
  }
}

// A record of its own kind: sequences stay sequences in scripts.
int PushTween(lua_State* L, const std::shared_ptr<Tween>& t) {
  // The factories hand over base pointers, so the real type is looked up here; pushed as a plain
  // Tween, a sequence would lack Append and its other own methods. A null pointer fails the cast
  // and goes on to the line below.
  if (auto s = std::dynamic_pointer_cast<Sequence>(t)) return Push(L, s);
  return Push(L, t);
}

// Picks the kind of id by the exact Lua type, so 7 and "7" are different ids: the first becomes a
// Number, the second a Text. Nil or no argument gives an empty TweenId.
TweenId IdArg(lua_State* L, int i) {
  switch (lua_type(L, i)) {
    case LUA_TSTRING:
      return TweenId::Text(Arg<std::string>(L, i));
    case LUA_TNUMBER:
      return TweenId::Number(lua_tonumber(L, i));
    case LUA_TUSERDATA:
      return TweenId::Of(Arg<engine::Object*>(L, i));
    case LUA_TNONE:
    case LUA_TNIL:
      return {};
    default:
      // Leaves by exception, which is why no value follows.
      engine::lua_detail::ThrowBadArg(L, i, "string, number or object");
  }
}

// A number or a vector, as scales and shake strengths take either.
Vec3 Vec3OrNumber(lua_State* L, int i, float fallback) {
  // The fallback is a single number too, so a missing argument and a plain number both go through
  // the one-number constructor of Vec3.
  if (lua_isnoneornil(L, i)) return Vec3(fallback);
  if (lua_type(L, i) == LUA_TNUMBER) return Vec3(static_cast<float>(lua_tonumber(L, i)));
  return Arg<Vec3>(L, i);
}

// Builds a curve from a list of {time, value, inTangent, outTangent} tables. i must be a positive
// index, as in the call from SetEase: it is used again while other values lie on the stack, and a
// relative index would then point elsewhere.
engine::AnimationCurve CurveArg(lua_State* L, int i) {
  if (!lua_istable(L, i)) engine::lua_detail::ThrowBadArg(L, i, "list of keyframes");
  std::vector<engine::Keyframe> keys;
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
  // Reads at most 4096 entries; a list of 5000 loses its last 904 without an error.
  for (lua_Integer k = 1; k <= n && k <= 4096; ++k) {
    lua_rawgeti(L, i, k);
    // Entries that are not tables are passed over, so the curve can have fewer keys than the list
    // has entries.
    if (lua_istable(L, -1)) {
      engine::Keyframe key;
      // The two arrays run in parallel and must keep the same order. A field that is absent reads
      // as 0, so {time = 1, value = 2} gets flat tangents.
      float* fields[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
      const char* names[] = {"time", "value", "inTangent", "outTangent"};
      for (int f = 0; f < 4; ++f) {
        lua_pushstring(L, names[f]);
        // The name on top is replaced by its value, with the keyframe table just below it. The raw
        // read runs no metamethods.
        lua_rawget(L, -2);
        *fields[f] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
      }
      keys.push_back(key);
    }
    lua_pop(L, 1);
  }
  return engine::AnimationCurve(std::move(keys));
}

// Setters answer their record so calls chain.
template <class R, class F>
void Chain(R& builder, const char* name, F apply, const std::string& sig) {
  // apply is copied into the registered function and does the actual setting. The object is
  // fetched through TweenArg, so one body serves Tween and Sequence records alike.
  builder.Method(
      name,
      [apply](lua_State* L) -> int {
        std::shared_ptr<Tween> self = TweenArg(L, 1);
        apply(*self, L);
        // Drops the arguments and whatever apply left, so the very record the script passed in is
        // the result. Nothing is pushed anew, and a Sequence therefore stays a Sequence along the
        // chain.
        lua_settop(L, 1);
        return 1;
      },
      LuaSig(sig));
}

// Adds the members common to both record types; T is Tween or Sequence. self is the type name that
// ends each setter's signature, so SetDelay on a sequence reads "(seconds: number) -> Sequence".
template <class T>
void AddTweenMembers(engine::LuaRecordBuilder<T>& b, const std::string& self) {
  // The signature is read when the method is added: a temporary text serves.
  auto sig = [&self](const char* args) { return std::string(args) + " -> " + self; };
  Chain(
      b, "SetDelay", [](Tween& t, lua_State* L) { t.SetDelay(Arg<float>(L, 2)); },
      sig("(seconds: number)"));
  // A table is read as a keyframe curve; anything else must convert to an integer, normally one
  // from the Ease table.
  Chain(
      b, "SetEase",
      [](Tween& t, lua_State* L) {
        if (lua_istable(L, 2)) {
          t.SetEase(CurveArg(L, 2));
        } else {
          t.SetEase(static_cast<engine::Ease>(Arg<int>(L, 2)));
        }
      },
      sig("(ease: integer|table)"));
  Chain(
      b, "SetLoops",
      [](Tween& t, lua_State* L) {
        // Without a loop type 0 is used, which is LoopType.Restart.
        t.SetLoops(Arg<int>(L, 2), static_cast<engine::LoopType>(Opt<int>(L, 3, 0)));
      },
      sig("(loops: integer, loopType?: integer)"));
  // Takes the same id forms as Tweens.Kill, Pause and Play, since all of them read it through
  // IdArg; that is what lets those calls find the tween again.
  Chain(
      b, "SetId", [](Tween& t, lua_State* L) { t.SetId(IdArg(L, 2)); },
      sig("(id: string|number|Object)"));
  Chain(
      b, "SetTarget", [](Tween& t, lua_State* L) { t.SetTarget(Arg<engine::Object*>(L, 2)); },
      sig("(target: Object)"));
  // The flag means unscaled time and is false when omitted, so a bare SetUpdate() selects scaled
  // time.
  Chain(
      b, "SetUpdate", [](Tween& t, lua_State* L) { t.SetUnscaled(Opt<bool>(L, 2, false)); },
      sig("(unscaled?: boolean)"));
  // Unlike SetUpdate, a bare call turns the option on: SetRelative() means SetRelative(true).
  // SetAutoKill follows the same rule.
  Chain(
      b, "SetRelative", [](Tween& t, lua_State* L) { t.SetRelative(Opt<bool>(L, 2, true)); },
      sig("(relative?: boolean)"));
  Chain(
      b, "SetAutoKill", [](Tween& t, lua_State* L) { t.SetAutoKill(Opt<bool>(L, 2, true)); },
      sig("(autoKill?: boolean)"));
  Chain(
      b, "From", [](Tween& t, lua_State*) { t.From(); }, sig("()"));
  // For this and the other callback setters, nil or no argument hands over an empty function,
  // while a value that is not a function is an error.
  Chain(
      b, "OnStart", [](Tween& t, lua_State* L) { t.OnStart(CallbackArg<void()>(L, 2)); },
      sig("(fn?: fun())"));
  Chain(
      b, "OnUpdate", [](Tween& t, lua_State* L) { t.OnUpdate(CallbackArg<void()>(L, 2)); },
      sig("(fn?: fun())"));
  Chain(
      b, "OnStepComplete",
      [](Tween& t, lua_State* L) { t.OnStepComplete(CallbackArg<void()>(L, 2)); },
      sig("(fn?: fun())"));
  Chain(
      b, "OnComplete", [](Tween& t, lua_State* L) { t.OnComplete(CallbackArg<void()>(L, 2)); },
      sig("(fn?: fun())"));
  Chain(
      b, "OnKill", [](Tween& t, lua_State* L) { t.OnKill(CallbackArg<void()>(L, 2)); },
      sig("(fn?: fun())"));
  // These control or query the tween and do not answer the record, so a call such as Play ends a
  // chain. Omitted flags of Kill, Goto and Duration count as false.
  b.Method("Play", [](T* t) { t->Play(); })
      .Method("Pause", [](T* t) { t->Pause(); })
      .Method("TogglePause", [](T* t) { t->TogglePause(); })
      .Method("Restart", [](T* t) { t->Restart(); })
      .Method("Complete", [](T* t) { t->Complete(); })
      .Method("Kill", [](T* t, std::optional<bool> complete) { t->Kill(complete.value_or(false)); })
      .Method("Goto", [](T* t, float seconds,
                         std::optional<bool> play) { t->Goto(seconds, play.value_or(false)); })
      .Method("IsActive", [](T* t) { return t->IsActive(); })
      .Method("IsPlaying", [](T* t) { return t->IsPlaying(); })
      .Method("IsComplete", [](T* t) { return t->IsComplete(); })
      .Method("Duration",
              [](T* t, std::optional<bool> withLoops) {
                return t->duration(withLoops.value_or(false));
              })
      .Method("Elapsed", [](T* t) { return t->elapsed(); })
      .Method("Delay", [](T* t) { return t->delay(); })
      .Method("Loops", [](T* t) { return t->loops(); })
      .Method("CompletedLoops", [](T* t) { return t->completedLoops(); });
}

// Registers both record types. The shared members are added to each of them, then the sequence
// gets the methods that build its timeline.
void InstallRecords(engine::LuaEnv& env) {
  auto tween = env.ExposeRecord<Tween>("Tween");
  AddTweenMembers(tween, "Tween");
  auto seq = env.ExposeRecord<Sequence>("Sequence");
  AddTweenMembers(seq, "Sequence");
  // The counterpart of Chain for methods that only a Sequence has. seq is captured by reference,
  // which holds because add is used within this function alone; apply is copied into the
  // registered function, which outlives it.
  auto add = [&seq](const char* name, auto apply, const char* sig) {
    seq.Method(
        name,
        [apply](lua_State* L) -> int {
          // Converts straight to Sequence, without the fallback in TweenArg, so a plain Tween as
          // the object is refused.
          auto self = Arg<std::shared_ptr<Sequence>>(L, 1);
          apply(*self, L);
          lua_settop(L, 1);
          return 1;
        },
        LuaSig(sig));
  };
  // The argument goes through TweenArg, so one sequence can be nested in another.
  add(
      "Append", [](Sequence& s, lua_State* L) { s.Append(TweenArg(L, 2)); },
      "(tween: Tween|Sequence) -> Sequence");
  add(
      "Join", [](Sequence& s, lua_State* L) { s.Join(TweenArg(L, 2)); },
      "(tween: Tween|Sequence) -> Sequence");
  add(
      "Prepend", [](Sequence& s, lua_State* L) { s.Prepend(TweenArg(L, 2)); },
      "(tween: Tween|Sequence) -> Sequence");
  // The time comes first, which moves the tween to index 3; InsertCallback has the same layout.
  add(
      "Insert", [](Sequence& s, lua_State* L) { s.Insert(Arg<float>(L, 2), TweenArg(L, 3)); },
      "(time: number, tween: Tween|Sequence) -> Sequence");
  add(
      "AppendInterval", [](Sequence& s, lua_State* L) { s.AppendInterval(Arg<float>(L, 2)); },
      "(seconds: number) -> Sequence");
  add(
      "PrependInterval", [](Sequence& s, lua_State* L) { s.PrependInterval(Arg<float>(L, 2)); },
      "(seconds: number) -> Sequence");
  add(
      "AppendCallback",
      [](Sequence& s, lua_State* L) { s.AppendCallback(CallbackArg<void()>(L, 2)); },
      "(fn: fun()) -> Sequence");
  add(
      "InsertCallback",
      [](Sequence& s, lua_State* L) {
        s.InsertCallback(Arg<float>(L, 2), CallbackArg<void()>(L, 3));
      },
      "(time: number, fn: fun()) -> Sequence");
}

void InstallEnums(engine::LuaEnv& env) {
  auto ease = env.Expose("Ease");
  // Names come from the engine, so the table follows kEaseCount without edits here. Each number is
  // the enumerator's own value, which SetEase casts back.
  for (int i = 0; i < engine::kEaseCount; ++i) {
    ease.Value(engine::EaseName(static_cast<engine::Ease>(i)), std::int64_t{i});
  }
  // These numbers must agree with engine::LoopType, because SetLoops casts the script's integer
  // directly to it.
  env.Expose("LoopType")
      .Value("Restart", std::int64_t{0})
      .Value("Yoyo", std::int64_t{1})
      .Value("Incremental", std::int64_t{2});
}

using engine::Transform;

// Fills the Tweens table. Factories with fixed argument types are typed lambdas; those that take
// either a number or a vector, or need default values or callbacks, read the Lua stack and state
// their signature as text.
void InstallFactories(engine::LuaEnv& env) {
  env.Expose("Tweens")
      .Function("Move", [](Transform* t, Vec3 to, float d) { return Tweens::Move(t, to, d); })
      .Function("LocalMove",
                [](Transform* t, Vec3 to, float d) { return Tweens::LocalMove(t, to, d); })
      .Function("AnchorMove", [](engine::UiTransform* t, engine::Vec2 to,
                                 float d) { return Tweens::AnchorMove(t, to, d); })
      .Function(
          "Scale",
          [](lua_State* L) -> int {
            // The target may be one number, so Tweens.Scale(t, 2, 0.5) passes Vec3(2) as the
            // scale. In these plain functions the first argument is at index 1, with no object
            // before it.
            return PushTween(
                L, Tweens::Scale(Arg<Transform*>(L, 1), Vec3OrNumber(L, 2, 1), Arg<float>(L, 3)));
          },
          LuaSig("(t: Transform, to: Vec3|number, duration: number) -> Tween"))
      .Function("Rotate",
                [](Transform* t, Vec3 euler, float d) { return Tweens::Rotate(t, euler, d); })
      .Function("LocalRotate",
                [](Transform* t, Vec3 euler, float d) { return Tweens::LocalRotate(t, euler, d); })
      .Function("BlendMoveBy",
                [](Transform* t, Vec3 by, float d, std::optional<bool> local) {
                  return Tweens::BlendMoveBy(t, by, d, local.value_or(false));
                })
      .Function(
          "ShakePosition",
          [](lua_State* L) -> int {
            // Omitted arguments become strength 1, vibrato 10, randomness 90 and fadeOut true.
            // Tweens.ShakePosition(t, 0.5) thus runs with Vec3(1), 10, 90 and true.
            return PushTween(L, Tweens::ShakePosition(Arg<Transform*>(L, 1), Arg<float>(L, 2),
                                                      Vec3OrNumber(L, 3, 1), Opt<int>(L, 4, 10),
                                                      Opt<float>(L, 5, 90), Opt<bool>(L, 6, true)));
          },
          LuaSig("(t: Transform, duration: number, strength?: Vec3|number, vibrato?: integer, "
                 "randomness?: number, fadeOut?: boolean) -> Tween"))
      .Function(
          "ShakeScale",
          [](lua_State* L) -> int {
            // Repeats the defaults of ShakePosition; they are separate literals, so a change meant
            // for both has to be made twice.
            return PushTween(L, Tweens::ShakeScale(Arg<Transform*>(L, 1), Arg<float>(L, 2),
                                                   Vec3OrNumber(L, 3, 1), Opt<int>(L, 4, 10),
                                                   Opt<float>(L, 5, 90), Opt<bool>(L, 6, true)));
          },
          LuaSig("(t: Transform, duration: number, strength?: Vec3|number, vibrato?: integer, "
                 "randomness?: number, fadeOut?: boolean) -> Tween"))
      .Function("Fade", [](engine::Object* target, float alpha,
                           float d) { return Tweens::Fade(target, alpha, d); })
      .Function("ColorTo", [](engine::Object* target, engine::Color to,
                              float d) { return Tweens::ColorTo(target, to, d); })
      .Function(
          "ToFloat",
          [](lua_State* L) -> int {
            // The callback signatures choose the overload of Tweens::To, here the one for float.
            // The wrapped callbacks hold references to the Lua functions, so these stay alive
            // after this call returns.
            return PushTween(L,
                             Tweens::To(CallbackArg<float()>(L, 1), CallbackArg<void(float)>(L, 2),
                                        Arg<float>(L, 3), Arg<float>(L, 4)));
          },
          LuaSig("(getter: fun(): number, setter: fun(value: number), to: number, "
                 "duration: number) -> Tween"))
      .Function(
          "ToInt",
          [](lua_State* L) -> int {
            // The integer form: getter, setter and target all use int, where ToFloat uses float
            // for the same positions. The duration stays a float.
            return PushTween(L, Tweens::To(CallbackArg<int()>(L, 1), CallbackArg<void(int)>(L, 2),
                                           Arg<int>(L, 3), Arg<float>(L, 4)));
          },
          LuaSig("(getter: fun(): integer, setter: fun(value: integer), to: integer, "
                 "duration: number) -> Tween"))
      .Function(
          "ToVector2",
          [](lua_State* L) -> int {
            // Vec2, Vec3 and Color follow the pattern of ToFloat, with getter, setter, target and
            // duration at indexes 1 to 4.
            return PushTween(L, Tweens::To(CallbackArg<engine::Vec2()>(L, 1),
                                           CallbackArg<void(engine::Vec2)>(L, 2),
                                           Arg<engine::Vec2>(L, 3), Arg<float>(L, 4)));
          },
          LuaSig("(getter: fun(): Vec2, setter: fun(value: Vec2), to: Vec2, duration: number) "
                 "-> Tween"))
      .Function(
          "ToVector3",
          [](lua_State* L) -> int {
            return PushTween(L, Tweens::To(CallbackArg<Vec3()>(L, 1), CallbackArg<void(Vec3)>(L, 2),
                                           Arg<Vec3>(L, 3), Arg<float>(L, 4)));
          },
          LuaSig("(getter: fun(): Vec3, setter: fun(value: Vec3), to: Vec3, duration: number) "
                 "-> Tween"))
      .Function(
          "ToColor",
          [](lua_State* L) -> int {
            return PushTween(L, Tweens::To(CallbackArg<engine::Color()>(L, 1),
                                           CallbackArg<void(engine::Color)>(L, 2),
                                           Arg<engine::Color>(L, 3), Arg<float>(L, 4)));
          },
          LuaSig("(getter: fun(): Color, setter: fun(value: Color), to: Color, duration: "
                 "number) -> Tween"))
      .Function("Sequence", [] { return Tweens::NewSequence(); })
      .Function(
          "Kill",
          [](lua_State* L) -> int {
            // Selects by id; KillTarget below selects by the object a tween works on. Without the
            // second argument complete is false.
            return Push(L, Tweens::Kill(IdArg(L, 1), Opt<bool>(L, 2, false)));
          },
          LuaSig("(id: string|number|Object, complete?: boolean) -> integer"))
      .Function("KillTarget",
                [](engine::Object* target, std::optional<bool> complete) {
                  return Tweens::KillTarget(target, complete.value_or(false));
                })
      .Function(
          "KillAll",
          [](std::optional<bool> complete) { return Tweens::KillAll(complete.value_or(false)); })
      .Function(
          "Pause", [](lua_State* L) -> int { return Push(L, Tweens::Pause(IdArg(L, 1))); },
          LuaSig("(id: string|number|Object) -> integer"))
      .Function(
          "Play", [](lua_State* L) -> int { return Push(L, Tweens::Play(IdArg(L, 1))); },
          LuaSig("(id: string|number|Object) -> integer"))
      .Function(
          "Complete", [](lua_State* L) -> int { return Push(L, Tweens::Complete(IdArg(L, 1))); },
          LuaSig("(id: string|number|Object) -> integer"))
      .Function(
          "IsTweening",
          [](lua_State* L) -> int {
            // An object can be a tween's target or have been given as its id through SetId, so
            // both are asked. The id is tried only when no tween has the object as its target.
            if (lua_type(L, 1) == LUA_TUSERDATA) {
              return Push(L, Tweens::IsTweening(Arg<engine::Object*>(L, 1)) ||
                                 Tweens::IsTweening(IdArg(L, 1)));
            }
            // Strings and numbers can only be ids, so one lookup is enough.
            return Push(L, Tweens::IsTweening(IdArg(L, 1)));
          },
          LuaSig("(idOrTarget: string|number|Object) -> boolean"))
      .Function("ActiveCount", [] { return Tweens::ActiveCount(); })
      .Function("PlayingCount", [] { return Tweens::PlayingCount(); });
}

void InstallComponents(engine::LuaEnv& env) {
  using engine::TweenComponent;
  // Play, Stop and IsPlaying are bound once on the common component type; the three concrete types
  // below are registered without members of their own.
  env.ExposeType<TweenComponent>("TweenComponent")
      .Method("Play", [](TweenComponent* c) { c->Play(); })
      .Method("Stop", [](TweenComponent* c) { c->Stop(); })
      .Method("IsPlaying", [](TweenComponent* c) { return c->IsPlaying(); });
  env.ExposeType<engine::PositionTween>("PositionTween");
  env.ExposeType<engine::ScaleTween>("ScaleTween");
  env.ExposeType<engine::AlphaTween>("AlphaTween");
}

}  // namespace

// Records are installed before the factories, so the Tween and Sequence types are already
// registered when the functions that answer them are added.
void InstallTweens(engine::LuaEnv& env) {
  InstallEnums(env);
  InstallRecords(env);
  InstallFactories(env);
  InstallComponents(env);
}

}  // namespace mossbay::script_api
