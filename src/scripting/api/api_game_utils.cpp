// GameUtils for scripts, with AnchorType, PointType, StringSearchType and GameConfigPath.
// Where a helper takes an object, a scene object or its transform will do; nil and destroyed
// objects count as absent. In/out lists are Lua arrays: the one passed is filled in place and
// also answered. Date-times are tables shaped like os.date("*t"): year, month, day, hour, min,
// sec. Failures the helpers report (no main camera, text that is no vector, impossible dates)
// are Lua errors.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"
#include "src/scripting/utils/game_utils_dates.h"
#include "src/scripting/utils/game_utils_numbers.h"
#include "src/scripting/utils/game_utils_objects.h"
#include "src/scripting/utils/game_utils_screen.h"
#include "src/scripting/utils/game_utils_text.h"
#include "src/scripting/utils/game_utils_types.h"
#include "src/scripting/utils/game_utils_vectors.h"

namespace mossbay::script_api {

namespace {

namespace G = ::mossbay::GameUtils;
using engine::Object;
using engine::SceneObject;
using engine::Transform;
using engine::Vec3;
using engine::Vec4;
using S = std::string;

// A scene object or a transform as its transform; nil and destroyed objects as null.
Transform* TransformArg(lua_State* L, int i) {
  // Null is answered only for absent objects. A live object of another class gets an argument
  // error, so a script that passes the wrong thing is told so instead of seeing its call treated
  // as one without an object.
  Object* o = engine::lua_detail::ToObject(L, i, false).get();
  if (!o) return nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(o)) return so->transform();
  if (auto* t = dynamic_cast<Transform*>(o)) return t;
  engine::lua_detail::ThrowBadArg(L, i, "scene object or transform");
}

// Built on TransformArg so that both accept exactly the same arguments and raise the same error. A
// scene object makes a round trip through its transform, and absence is carried along as null.
SceneObject* ObjectArg(lua_State* L, int i) {
  Transform* t = TransformArg(L, i);
  return t ? t->sceneObject() : nullptr;
}

// Writing range.Get() instead of range:Get() passes no record. This check turns the resulting null
// into a Lua error that names the cause, and answers the pointer so that the member call can
// follow directly.
template <class T>
T* CheckRecord(T* self) {
  if (!self) throw engine::LuaArgError("method called without its record (use ':')");
  return self;
}

// Bridges the helpers' way of reporting failure, an empty optional, to the scripts' way, an error.
// The value is moved out of the local optional, so the caller gets it without an extra copy.
template <class T>
T Required(std::optional<T> value, const char* failure) {
  if (!value) throw std::runtime_error(failure);
  return *std::move(value);
}

// Pushes the array at `i` (a new one when there is none) after putting `values` in it: in
// place of its elements, or after them when `append`.
template <class T>
int FillList(lua_State* L, int i, const std::vector<T>& values, bool append = false) {
  // Pushing the caller's own table puts the list on top of the stack, just as creating a new one
  // does. The code below can then treat both cases alike, and the script gets back the very table
  // it passed.
  if (lua_istable(L, i)) {
    lua_pushvalue(L, i);
  } else if (lua_isnoneornil(L, i)) {
    // The size given here only reserves room. The new table still has length 0, so the clearing
    // loop does nothing and filling starts at index 1.
    lua_createtable(L, static_cast<int>(values.size()), 0);
  } else {
    engine::lua_detail::ThrowBadArg(L, i, "list table");
  }
  // From here on n is the index of the last element in use. Raw length and raw writes are used
  // throughout, so metamethods on a script's table do not run.
  auto n = static_cast<lua_Integer>(lua_rawlen(L, -1));
  if (!append) {
    // Clearing from the end takes n down to 0, so the new values start at 1. It also removes
    // leftovers: writing two values into a list of five would otherwise leave elements 3 to 5
    // behind. When appending, n stays at the old length.
    for (; n > 0; --n) {
      lua_pushnil(L);
      lua_rawseti(L, -2, n);
    }
  }
  for (const T& v : values) {
    Push(L, v);
    // The increment comes first because Lua arrays start at 1: an empty list gets its first value
    // at 1, and appending to a list of two starts at 3. The write pops the value, so the list is
    // back on top for the next round.
    lua_rawseti(L, -2, ++n);
  }
  return 1;
}

// Reads one integer field and leaves the stack as it found it. A missing field is either an error
// naming its key or 0, as the caller decides.
int IntField(lua_State* L, int table, const char* key, bool required) {
  lua_getfield(L, table, key);
  if (lua_isnil(L, -1)) {
    // The nil is popped before either way out, so neither the error nor the default leaves
    // anything behind on the stack.
    lua_pop(L, 1);
    if (required) throw engine::LuaArgError(std::string("date-time field '") + key + "' missing");
    return 0;
  }
  const int v = Arg<int>(L, -1);
  lua_pop(L, 1);
  return v;
}

// Year, month and day must be there, while the time of day falls back to 0: {year=2024, month=3,
// day=5} means midnight. The braces evaluate in order, so an empty table is reported for its year.
// Whether the numbers form a real date is left to the helper that receives them.
G::LocalDateTime DateTimeArg(lua_State* L, int i) {
  if (!lua_istable(L, i)) engine::lua_detail::ThrowBadArg(L, i, "date-time table");
  // Turns a negative index into an absolute one, so it keeps naming this table whatever the field
  // reads push in the meantime.
  i = lua_absindex(L, i);
  return {IntField(L, i, "year", true), IntField(L, i, "month", true),
          IntField(L, i, "day", true),  IntField(L, i, "hour", false),
          IntField(L, i, "min", false), IntField(L, i, "sec", false)};
}

// Scripts see these enumerations as plain integers, and the bindings turn such integers back into
// the C++ types. The numbers therefore have to stay equal to the enumerators, and a change on one
// side needs the same change on the other.
void InstallEnumerations(engine::LuaEnv& env) {
  env.Expose("AnchorType")
      .Value("BottomLeft", std::int64_t{0})
      .Value("BottomRight", std::int64_t{1})
      .Value("TopRight", std::int64_t{2})
      .Value("Center", std::int64_t{3})
      .Value("Left", std::int64_t{4})
      .Value("Top", std::int64_t{5})
      .Value("Bottom", std::int64_t{6})
      .Value("Right", std::int64_t{7})
      .Value("TopLeft", std::int64_t{8});
  // Names the component that OnlySetOneTransform and OnlySetVectorOne are to change. Both fall
  // back to x when it is left out.
  env.Expose("PointType")
      .Value("x", std::int64_t{0})
      .Value("y", std::int64_t{1})
      .Value("z", std::int64_t{2})
      .Value("w", std::int64_t{3});
  // Serves as the third argument of FindGameObjectStartWith, which uses StartWith when none is
  // given.
  env.Expose("StringSearchType")
      .Value("StartWith", std::int64_t{0})
      .Value("Contains", std::int64_t{1});
  // UIROOT is stored once as a string of its own, so it is a snapshot taken at install time,
  // unlike the camera depth below.
  env.Expose("GameConfigPath").Value("UIROOT", S(GameConfigPath::UIROOT));
  // UICAMERADEPTH() gives a reference to the host's variable, so each read fetches the current
  // depth and each write changes it for the host too.
  StaticProperties()
      .Add<int>(
          "UICAMERADEPTH", [] { return GameConfigPath::UICAMERADEPTH(); },
          [](int depth) { GameConfigPath::UICAMERADEPTH() = depth; })
      .Install(env, "GameConfigPath");
  // A fresh table on every read, so a script cannot change the shared value.
  StaticProperties()
      .Add<Vec3>("ErrVector3", [] { return G::ErrVector3; })
      .Install(env, "GameUtils");
}

// Absent objects are handed to the helpers as null instead of being refused here, so what happens
// without an object is each helper's own decision.
void InstallObjects(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      // (obj, active) or (parent, objName, active).
      .Function(
          "ActiveGameObject",
          [](lua_State* L) -> int {
            // A string in second place is a child's name and pushes the active flag to third
            // place; with any other type the flag is read from second place.
            if (lua_type(L, 2) == LUA_TSTRING) {
              G::ActiveGameObject(ObjectArg(L, 1), Arg<S>(L, 2), Arg<bool>(L, 3));
            } else {
              G::ActiveGameObject(ObjectArg(L, 1), Arg<bool>(L, 2));
            }
            return 0;
          },
          engine::LuaSig(
              "(obj?: SceneObject|Transform, nameOrActive: string|boolean, active?: boolean)"))
      .Function(
          "LuaDestroy",
          [](lua_State* L) -> int {
            // Leaving early for nil and for objects already destroyed makes a second LuaDestroy on
            // the same object harmless, and the conversions below then deal with live objects
            // only.
            if (!engine::lua_detail::ToObject(L, 1, false).live()) return 0;
            // Objects that a script holds through a kept handle are disposed of as assets. All
            // others go through the GameUtils helper, so the order of these two branches matters.
            if (auto kept = engine::lua_detail::ToKeptObject(L, 1)) {
              engine::DestroyAsset(kept);
            } else {
              G::LuaDestroy(engine::lua_detail::ToLiveObject(L, 1));
            }
            return 0;
          },
          engine::LuaSig("(obj?: Object)"))
      .Function(
          "FindGameObjectByName",
          [](lua_State* L) -> int {
            // The separator is "/" unless the script gives another, which lets it search for
            // objects whose names contain a slash themselves.
            return Push(L,
                        G::FindGameObjectByName(ObjectArg(L, 1), Arg<S>(L, 2), Opt<S>(L, 3, "/")));
          },
          engine::LuaSig(
              "(parent?: SceneObject|Transform, path: string, separator?: string) -> SceneObject?"))
      .Function(
          "FindGameObjectStartWith",
          [](lua_State* L) -> int {
            return Push(L, G::FindGameObjectStartWith(
                               ObjectArg(L, 1), Arg<S>(L, 2),
                               Opt<G::StringSearchType>(L, 3, G::StringSearchType::StartWith),
                               Opt<S>(L, 4, "/")));
          },
          engine::LuaSig("(parent?: SceneObject|Transform, path: string, searchType?: integer, "
                         "separator?: string) -> SceneObject?"))
      .Function(
          "World2Location",
          [](lua_State* L) -> int {
            return Push(
                L, G::World2Location(TransformArg(L, 1), Arg<Vec3>(L, 2), Opt<bool>(L, 3, false)));
          },
          engine::LuaSig("(tf?: SceneObject|Transform, world: Vec3, selfSpace?: boolean) -> Vec3"))
      // (tf): its world position; (tf, point, self?): the point in world space.
      .Function(
          "Location2World",
          [](lua_State* L) -> int {
            // An explicit nil counts as an omitted point. A script whose point variable happens to
            // be nil therefore gets the transform's own world position, not an error.
            if (lua_isnoneornil(L, 2)) return Push(L, G::Location2World(TransformArg(L, 1)));
            return Push(
                L, G::Location2World(TransformArg(L, 1), Arg<Vec3>(L, 2), Opt<bool>(L, 3, false)));
          },
          engine::LuaSig(
              "(tf?: SceneObject|Transform, locationPosition?: Vec3, selfSpace?: boolean) -> Vec3"))
      .Function("GetTGUIScreenPoint",
                [](Vec3 direction) { return G::GetTGUIScreenPoint(direction); })
      .Function(
          "CopyTransform",
          [](lua_State* L) -> int {
            // The target comes first and the source second, as in an assignment: CopyTransform(a,
            // b) writes to a. Local values are copied unless the third argument is false.
            G::CopyTransform(TransformArg(L, 1), TransformArg(L, 2), Opt<bool>(L, 3, true));
            return 0;
          },
          engine::LuaSig(
              "(to?: SceneObject|Transform, from?: SceneObject|Transform, isLocal?: boolean)"))
      .Function(
          "OnlySetOneTransform",
          [](lua_State* L) -> int {
            return Push(L, G::OnlySetOneTransform(TransformArg(L, 1), Arg<float>(L, 2),
                                                  Opt<G::PointType>(L, 3, G::PointType::x)));
          },
          engine::LuaSig("(go?: SceneObject|Transform, f: number, t?: integer) -> Vec3"))
      .Function(
          "OnlySetXYTransform",
          [](lua_State* L) -> int {
            // Here and in OnlyAddXYTransform the object comes last, after the two numbers, unlike
            // in OnlySetOneTransform, where it leads.
            return Push(
                L, G::OnlySetXYTransform(Arg<float>(L, 1), Arg<float>(L, 2), TransformArg(L, 3)));
          },
          engine::LuaSig("(x: number, y: number, obj?: SceneObject|Transform) -> Vec3"))
      .Function(
          "OnlyAddXYTransform",
          [](lua_State* L) -> int {
            return Push(
                L, G::OnlyAddXYTransform(Arg<float>(L, 1), Arg<float>(L, 2), TransformArg(L, 3)));
          },
          engine::LuaSig("(x: number, y: number, obj?: SceneObject|Transform) -> Vec3"))
      .Function(
          "GetParentTreeScale",
          [](lua_State* L) -> int {
            return Push(L, G::GetParentTreeScale(TransformArg(L, 1), TransformArg(L, 2)));
          },
          engine::LuaSig("(go?: SceneObject|Transform, parent?: SceneObject|Transform) -> Vec3"))
      .Function(
          "GetParentTreeEulerAngles",
          [](lua_State* L) -> int {
            return Push(L, G::GetParentTreeEulerAngles(TransformArg(L, 1), TransformArg(L, 2)));
          },
          engine::LuaSig("(go?: SceneObject|Transform, parent?: SceneObject|Transform) -> Vec3"));
}

// The vector is argument 1 and the four flags follow it. Without flags x and y are selected and z
// and w are not; (v, false, true, true) selects y and z. The three VectorTrim helpers share this
// reader, so their defaults cannot drift apart.
G::TrimSelection TrimArgs(lua_State* L) {
  return {Opt<bool>(L, 2, true), Opt<bool>(L, 3, true), Opt<bool>(L, 4, false),
          Opt<bool>(L, 5, false)};
}

// Vectors go in and come out by value. None of these functions changes the table a script passes,
// so the answer has to be stored for the call to have any effect.
void InstallVectors(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      .Function("LuaVector3MulVector3",
                [](Vec3 a, Vec3 b) { return G::LuaVector3MulVector3(a, b); })
      .Function("VectorMulVector1st", [](Vec4 a, Vec4 b) { return G::VectorMulVector1st(a, b); })
      .Function("VectorDivVector1st", [](Vec4 a, Vec4 b) { return G::VectorDivVector1st(a, b); })
      .Function(
          "OnlySetVectorOne",
          [](lua_State* L) -> int {
            // The new number comes before the vector it goes into, and the component is the
            // optional last argument: (7, v) puts 7 in x.
            return Push(L, G::OnlySetVectorOne(Arg<float>(L, 1), Arg<Vec4>(L, 2),
                                               Opt<G::PointType>(L, 3, G::PointType::x)));
          },
          engine::LuaSig("(f: number, old: Vec4, t?: integer) -> Vec4"))
      .Function("OnlySetVectorXY",
                [](float x, float y, Vec4 old) { return G::OnlySetVectorXY(x, y, old); })
      .Function(
          "VectorTrim1",
          [](lua_State* L) -> int { return Push(L, G::VectorTrim1(Arg<Vec4>(L, 1), TrimArgs(L))); },
          engine::LuaSig("(old: Vec4, x?: boolean, y?: boolean, z?: boolean, w?: boolean) -> Vec4"))
      .Function(
          "VectorTrim2",
          [](lua_State* L) -> int { return Push(L, G::VectorTrim2(Arg<Vec4>(L, 1), TrimArgs(L))); },
          engine::LuaSig("(old: Vec4, x?: boolean, y?: boolean, z?: boolean, w?: boolean) -> Vec4"))
      .Function(
          "VectorTrim3",
          [](lua_State* L) -> int { return Push(L, G::VectorTrim3(Arg<Vec4>(L, 1), TrimArgs(L))); },
          engine::LuaSig(
              "(old: Vec4, x?: boolean, y?: boolean, z?: boolean, w?: boolean) -> Vec4"));
}

// Used wherever a missing camera is the reported cause of failure. SetTransformOutScreen2D has a
// text of its own, as its empty result stands for a missing object.
constexpr const char* kNoCamera = "GameUtils: the screen helpers need a main camera";

void InstallScreen(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      .Function(
          "GetBottomLeft",
          [](lua_State* L) -> int {
            return Push(L, Required(G::GetBottomLeft(TransformArg(L, 1)), kNoCamera));
          },
          engine::LuaSig("(obj?: SceneObject|Transform) -> Vec3"))
      .Function(
          "GetTopRight",
          [](lua_State* L) -> int {
            return Push(L, Required(G::GetTopRight(TransformArg(L, 1)), kNoCamera));
          },
          engine::LuaSig("(obj?: SceneObject|Transform) -> Vec3"))
      .Function(
          "GetScreenPoint2D",
          [](lua_State* L) -> int {
            // Each coordinate has its own default of 0.5, so GetScreenPoint2D(0.2) asks for 0.2
            // and 0.5.
            return Push(
                L, Required(G::GetScreenPoint2D(Opt<float>(L, 1, 0.5f), Opt<float>(L, 2, 0.5f)),
                            kNoCamera));
          },
          engine::LuaSig("(x?: number, y?: number) -> Vec2"))
      .Function(
          "SetTransformOutScreen2D",
          [](lua_State* L) -> int {
            // A nil object passes TransformArg, so it is the helper's empty result that brings up
            // the error. Offset is a zero vector and set is true when they are left out.
            return Push(L, Required(G::SetTransformOutScreen2D(
                                        TransformArg(L, 1), Arg<float>(L, 2), Arg<float>(L, 3),
                                        Arg<AnchorType>(L, 4), Opt<Vec3>(L, 5, Vec3{0}),
                                        Opt<bool>(L, 6, true)),
                                    "GameUtils.SetTransformOutScreen2D: no object"));
          },
          engine::LuaSig("(tf?: SceneObject|Transform, width: number, height: number, anchor: "
                         "integer, offset?: Vec3, set?: boolean) -> Vec3"))
      .Function(
          "SetTransformOutScreenByParent2D",
          [](lua_State* L) -> int {
            // This helper reports failure by a plain false instead of an empty optional, so
            // Required does not fit and the error is raised by hand. On success nothing is
            // answered.
            if (!G::SetTransformOutScreenByParent2D(
                    TransformArg(L, 1), TransformArg(L, 2), Arg<float>(L, 3), Arg<float>(L, 4),
                    Arg<AnchorType>(L, 5), Opt<Vec3>(L, 6, Vec3{0}))) {
              throw std::runtime_error(kNoCamera);
            }
            return 0;
          },
          engine::LuaSig("(tf?: SceneObject|Transform, parent?: SceneObject|Transform, width: "
                         "number, height: number, anchorScreen: integer, offset?: Vec3)"))
      // (center, length, height, list?) or (center, distance, list?): answers the list.
      .Function(
          "Get9Position2D",
          [](lua_State* L) -> int {
            // The points are collected on the C++ side first, so the script's list is touched only
            // once the helper has finished and the arguments have been read.
            std::vector<Vec3> points;
            // A number in second place means separate length and height, which puts the list in
            // fourth place. Otherwise a single Vec3 holds the distances and the list moves up to
            // third, which is why the two FillList calls use different indexes.
            if (lua_type(L, 2) == LUA_TNUMBER) {
              G::Get9Position2D(Arg<Vec3>(L, 1), Arg<float>(L, 2), Arg<float>(L, 3), points);
              return FillList(L, 4, points);
            }
            G::Get9Position2D(Arg<Vec3>(L, 1), Arg<Vec3>(L, 2), points);
            return FillList(L, 3, points);
          },
          engine::LuaSig("(center: Vec3, lengthOrDistance: number|Vec3, heightOrList?: "
                         "number|Vec3[], list?: Vec3[]) -> Vec3[]"));
}

void InstallText(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      // (str, list?): every run, answered as the list; (str, index, positive?): one run.
      .Function(
          "GetStringNumber",
          [](lua_State* L) -> int {
            // Only a true Lua number selects the single run. The string "2" does not count as an
            // index: it goes on to FillList, which refuses it because it is no table.
            if (lua_type(L, 2) == LUA_TNUMBER) {
              return Push(L,
                          G::GetStringNumber(Arg<S>(L, 1), Arg<int>(L, 2), Opt<bool>(L, 3, true)));
            }
            std::vector<S> runs;
            G::GetStringNumber(Arg<S>(L, 1), runs);
            // The runs replace whatever the list held before, so a script can use one table for
            // many calls without emptying it.
            return FillList(L, 2, runs);
          },
          engine::LuaSig("(str: string, indexOrList?: integer|string[], positive?: boolean) -> "
                         "string|string[]"))
      .Function("GetStringFristNumber", [](S str) { return G::GetStringFristNumber(str); })
      .Function("GetStringLastNumber", [](S str) { return G::GetStringLastNumber(str); })
      // Appends to the list and answers it; nothing without a list.
      .Function(
          "DisassembleString",
          [](lua_State* L) -> int {
            // Checked before anything else is read, so without a list the call ends without
            // splitting the text and answers nothing.
            if (lua_isnoneornil(L, 2)) return 0;
            std::vector<S> fields;
            G::DisassembleString(Arg<S>(L, 1), fields, Opt<S>(L, 3, ","));
            // Unlike GetStringNumber, this one keeps the old elements: with the fields b and c, a
            // list holding a becomes a, b, c. A script that reuses its table has to empty it
            // first.
            return FillList(L, 2, fields, true);
          },
          engine::LuaSig("(str: string, list?: string[], separator?: string) -> string[]?"))
      .Function("String2Vector3",
                [](S text) {
                  // Text that does not parse raises an error instead of yielding a zero vector
                  // that would look like valid data. Scripts reading doubtful text can wrap the
                  // call in pcall.
                  return Required(G::String2Vector3(text),
                                  "GameUtils.String2Vector3: the text is no 3D vector");
                })
      .Function("String2Vector2", [](S text) {
        return Required(G::String2Vector2(text),
                        "GameUtils.String2Vector2: the text is no 2D vector");
      });
}

constexpr const char* kBadDate = "GameUtils: impossible date";

void InstallDates(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      .Function(
          "DateTime2String",
          [](lua_State* L) -> int {
            // Errors come in two stages: DateTimeArg complains about missing fields by name, then
            // an empty result means that the fields are there but form no real date, such as month
            // 13.
            return Push(L, Required(G::DateTime2String(DateTimeArg(L, 1)), kBadDate));
          },
          engine::LuaSig("(dateTime: table) -> string"))
      .Function("LuaGetCurDate", [] { return G::LuaGetCurDate(); })
      .Function("LuaGetDateSubtract",
                [](int cy, int cm, int cd, int ly, int lm, int ld) {
                  // Takes two dates as six separate integers, each in the order year, month, day,
                  // and none of them has a default.
                  return Required(G::LuaGetDateSubtract(cy, cm, cd, ly, lm, ld), kBadDate);
                })
      .Function(
          "LuaGetNowDateSubtract",
          [](int y, int m, int d) { return Required(G::LuaGetNowDateSubtract(y, m, d), kBadDate); })
      .Function("LuaGetNowDateSubtractSeconds", [](S last) {
        // The date arrives as text here, so a failure gets its own message pointing at the string
        // rather than the shared one about impossible dates.
        return Required(G::LuaGetNowDateSubtractSeconds(last),
                        "GameUtils.LuaGetNowDateSubtractSeconds: no date string");
      });
}

void InstallNumbers(engine::LuaEnv& env) {
  env.Expose("GameUtils")
      .Function("FloatEquals", [](float a, float b) { return G::FloatEquals(a, b); })
      .Function("CompareAbs", [](float n, float r) { return G::CompareAbs(n, r); })
      .Function("GetDrawScaleMatch", [](engine::Vec2 t, engine::Vec2 n,
                                        engine::Vec2 b) { return G::GetDrawScaleMatch(t, n, b); })
      .Function("Random0_1", [] { return G::Random0_1(); })
      .Function("RandomInt",
                [](int number) {
                  // The helper signals a bad argument with an empty result, which becomes an error
                  // here, so a script never receives a made-up random number for it.
                  return Required(G::RandomInt(number), "GameUtils.RandomInt: negative number");
                })
      .Function(
          "GetRad2D",
          [](lua_State* L) -> int {
            return Push(L, G::GetRad2D(TransformArg(L, 1), TransformArg(L, 2)));
          },
          engine::LuaSig("(go1?: SceneObject|Transform, go2?: SceneObject|Transform) -> Vec2"));
  using R = G::NumberRange;
  // Scripts hold the record itself and write its fields directly, so a change shows in later calls
  // on the same record. GetRandomSeed and New take no record and are called with '.', whereas Get
  // and FixMaxAndMin need ':'.
  env.ExposeRecord<R>("GameUtils.NumberRange")
      .Field("m_min", &R::m_min)
      .Field("m_max", &R::m_max)
      .Method("Get", [](R* r) { return CheckRecord(r)->Get(); })
      .Method("FixMaxAndMin", [](R* r) { CheckRecord(r)->FixMaxAndMin(); })
      .Function("GetRandomSeed", [] { return R::GetRandomSeed(); })
      // New() or New(min, max).
      .Function(
          "New",
          [](lua_State* L) -> int {
            // Both bounds have to be missing to get the default record. If either one is given,
            // the call is read as the form with two numbers.
            if (lua_isnoneornil(L, 1) && lua_isnoneornil(L, 2))
              return Push(L, std::make_shared<R>());
            // A shared pointer lets the record live on for as long as the script holds it, after
            // this function has returned.
            return Push(L, std::make_shared<R>(Arg<float>(L, 1), Arg<float>(L, 2)));
          },
          engine::LuaSig("(min?: number, max?: number) -> GameUtils.NumberRange"));
}

}  // namespace

// The last six steps each call Expose with the name GameUtils, and the first has already put
// ErrVector3 there. This works only as long as Expose adds to an existing table instead of
// starting a new one.
void InstallGameUtils(engine::LuaEnv& env) {
  InstallEnumerations(env);
  InstallObjects(env);
  InstallVectors(env);
  InstallScreen(env);
  InstallText(env);
  InstallDates(env);
  InstallNumbers(env);
}

}  // namespace mossbay::script_api
