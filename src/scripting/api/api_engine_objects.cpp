// Scene objects, components and transforms for scripts. Handles are weak: using a destroyed
// object raises an error; IsNull(x) tests for one. Child indexes are 0-based, as in the engine.
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

using engine::Behaviour;
using engine::Component;
using engine::Object;
using engine::SceneObject;
using engine::Transform;

// Registers scene objects, components and transforms so that scripts can find, create, change and
// destroy them. InstallEngineObjects runs the four installers in a fixed order, general types
// before special ones, because that order decides which registration a lookup meets first. Simple
// members are typed lambdas that receive the object directly; members with optional arguments or
// hand-built lists work on the Lua stack, where Self fetches a method's object and Opt fills in
// defaults. Layers and child indexes are range-checked here, before the engine is called.
template <class T>
T* Self(lua_State* L) {
  T* self = Arg<T*>(L, 1);
  // A nil in the first slot arrives as a null pointer, for instance from t.SetParent(nil) written
  // with a dot. Throwing turns that into a script error before the caller dereferences it.
  if (!self) throw engine::LuaArgError("method called without its object (use ':')");
  return self;
}

void InstallObject(engine::LuaEnv& env) {
  auto type = env.ExposeType<Object>("Object");
  type.Function(
      "Destroy",
      [](lua_State* L) -> int {
        // Destroy is a plain function, so the object is its ordinary first argument, but Self
        // still rejects nil. Without a delay, 0 seconds is passed.
        engine::Destroy(Self<Object>(L), Opt<float>(L, 2, 0.f));
        return 0;
      },
      engine::LuaSig("(object: Object, delaySeconds?: number)"));
  type.Property(
      "name", [](Object* o) { return o->name(); },
      [](Object* o, std::string name) { o->SetName(name); });
}

void InstallSceneObject(engine::LuaEnv& env) {
  auto type = env.ExposeType<SceneObject>("SceneObject");
  type.Function("Find", [](std::string name) { return SceneObject::Find(name); })
      .Function("FindByPath", [](std::string path) { return SceneObject::FindByPath(path); })
      .Function(
          "FindAllWithTag",
          [](lua_State* L) -> int {
            // The engine's result is copied into a vector of plain pointers, which is then pushed
            // as one array; an empty result gives an empty vector.
            const auto found = SceneObject::FindAllWithTag(Arg<std::string>(L, 1));
            return Push(L, std::vector<SceneObject*>(found.begin(), found.end()));
          },
          engine::LuaSig("(tag: string) -> SceneObject[]"))
      .Function(
          "Create",
          [](lua_State* L) -> int {
            return Push(L, SceneObject::Create(Opt<std::string>(L, 1, "SceneObject")));
          },
          engine::LuaSig("(name?: string) -> SceneObject"));
  type.Property("transform", [](SceneObject* o) { return o->transform(); })
      .Property("activeSelf", [](SceneObject* o) { return o->activeSelf(); })
      .Property("activeInHierarchy", [](SceneObject* o) { return o->activeInHierarchy(); })
      .Property(
          "tag", [](SceneObject* o) { return o->tag(); },
          [](SceneObject* o, std::string tag) { o->SetTag(tag); })
      .Property(
          "layer", [](SceneObject* o) { return o->layer(); },
          [](SceneObject* o, int layer) {
            // Both ends are valid, so 0 and 31 pass, while -1 and 32 throw and leave the object's
            // layer as it was.
            if (layer < 0 || layer > 31) throw engine::LuaArgError("layer must be 0 to 31");
            o->SetLayer(layer);
          })
      .Method("SetActive", [](SceneObject* o, bool active) { o->SetActive(active); })
      .Method("CompareTag", [](SceneObject* o, const std::string& tag) { return o->tag() == tag; })
      .Method("KeepAcrossLoads", [](SceneObject* o) { o->KeepAcrossLoads(); })
      // Components by their registered type names; nil when unknown or absent.
      .Method("GetComponent",
              [](SceneObject* o, std::string type) { return o->GetComponent(type); })
      .Method("AddComponent",
              [](SceneObject* o, std::string type) { return o->AddComponent(type); })
      .Method(
          "GetComponents",
          [](lua_State* L) -> int {
            std::vector<Component*> out;
            for (const auto& c : Self<SceneObject>(L)->components()) {
              // A component can be marked for destruction while it is still in the list, so marked
              // ones are skipped: with three components and one marked, the script gets two, in
              // their original order.
              if (!c->IsMarkedForDestroy()) out.push_back(c.get());
            }
            return Push(L, out);
          },
          engine::LuaSig("() -> Component[]"));
}

void InstallComponents(engine::LuaEnv& env) {
  env.ExposeType<Component>("Component")
      .Property("sceneObject", [](Component* c) { return c->sceneObject(); })
      .Property("transform", [](Component* c) { return c->transform(); })
      .Method("GetComponent", [](Component* c, std::string type) {
        // A component without an owner answers nil here instead of following a null sceneObject.
        // The lookup runs on the owner, so it covers the components beside this one too.
        return c->sceneObject() ? c->sceneObject()->GetComponent(type) : nullptr;
      });
  // enabled can be switched by scripts; isActiveAndEnabled has no setter and is only reported.
  env.ExposeType<Behaviour>("Behaviour")
      .Property(
          "enabled", [](Behaviour* b) { return b->enabled(); },
          [](Behaviour* b, bool enabled) { b->SetEnabled(enabled); })
      .Property("isActiveAndEnabled", [](Behaviour* b) { return b->IsActiveAndEnabled(); });
}

// World and local placement are separate properties over separate engine setters. lossyScale,
// childCount and root are registered without a setter, so a script changes scale through
// localScale and the hierarchy through parent or SetParent.
void InstallTransform(engine::LuaEnv& env) {
  env.ExposeType<Transform>("Transform")
      .Property(
          "position", [](Transform* t) { return t->position(); },
          [](Transform* t, engine::Vec3 p) { t->SetPosition(p); })
      .Property(
          "localPosition", [](Transform* t) { return t->localPosition(); },
          [](Transform* t, engine::Vec3 p) { t->SetLocalPosition(p); })
      .Property(
          "localScale", [](Transform* t) { return t->localScale(); },
          [](Transform* t, engine::Vec3 s) { t->SetLocalScale(s); })
      .Property(
          "rotation", [](Transform* t) { return t->rotation(); },
          [](Transform* t, engine::Quat q) { t->SetRotation(q); })
      .Property(
          "localRotation", [](Transform* t) { return t->localRotation(); },
          [](Transform* t, engine::Quat q) { t->SetLocalRotation(q); })
      .Property(
          "eulerAngles", [](Transform* t) { return t->eulerAngles(); },
          [](Transform* t, engine::Vec3 e) { t->SetEulerAngles(e); })
      .Property(
          "localEulerAngles", [](Transform* t) { return t->localEulerAngles(); },
          [](Transform* t, engine::Vec3 e) { t->SetLocalEulerAngles(e); })
      .Property("lossyScale", [](Transform* t) { return t->lossyScale(); })
      // Assigning keeps the world placement, as SetParent does by default.
      .Property(
          "parent", [](Transform* t) { return t->parent(); },
          [](Transform* t, Transform* parent) { t->SetParent(parent, true); })
      .Property("childCount", [](Transform* t) { return t->childCount(); })
      .Property("root", [](Transform* t) { return t->root(); })
      .Method(
          "SetParent",
          [](lua_State* L) -> int {
            // The third argument defaults to true, so t:SetParent(p) and t.parent = p make the
            // same engine call; passing false gives up the world placement. The signature allows a
            // nil parent.
            Self<Transform>(L)->SetParent(Arg<Transform*>(L, 2), Opt<bool>(L, 3, true));
            return 0;
          },
          engine::LuaSig("(parent: Transform?, worldPositionStays?: boolean)"))
      .Method("GetChild",
              [](Transform* t, int index) {
                // Checked against the current count: with 3 children, 0 to 2 pass and 3 throws;
                // without children every index throws.
                if (index < 0 || index >= t->childCount()) {
                  throw engine::LuaArgError("child index out of range");
                }
                return t->GetChild(index);
              })
      .Method("Find", [](Transform* t, std::string path) { return t->Find(path); })
      .Method("GetSiblingIndex", [](Transform* t) { return t->GetSiblingIndex(); })
      .Method("SetSiblingIndex", [](Transform* t, int index) { t->SetSiblingIndex(index); })
      .Method("IsChildOf", [](Transform* t, Transform* other) { return t->IsChildOf(other); })
      .Method("TransformPoint", [](Transform* t, engine::Vec3 p) { return t->TransformPoint(p); })
      .Method("InverseTransformPoint",
              [](Transform* t, engine::Vec3 p) { return t->InverseTransformPoint(p); })
      .Method(
          "Translate",
          [](lua_State* L) -> int {
            // A missing flag is passed as false, so the movement is relative to the world only
            // when the script asks for it. Rotate has the same default.
            Self<Transform>(L)->Translate(Arg<engine::Vec3>(L, 2), Opt<bool>(L, 3, false));
            return 0;
          },
          engine::LuaSig("(translation: Vec3, relativeToWorld?: boolean)"))
      .Method(
          "Rotate",
          [](lua_State* L) -> int {
            Self<Transform>(L)->Rotate(Arg<engine::Vec3>(L, 2), Opt<bool>(L, 3, false));
            return 0;
          },
          engine::LuaSig("(eulerAngles: Vec3, relativeToWorld?: boolean)"));
}

}  // namespace

void InstallEngineObjects(engine::LuaEnv& env) {
  // Bases first: later registrations are looked up first.
  InstallObject(env);
  // Component goes in before Transform and, within this call, before Behaviour, so the special
  // types are registered later and win the lookup.
  InstallComponents(env);
  InstallTransform(env);
  InstallSceneObject(env);
}

}  // namespace mossbay::script_api
