/*
 * Runs a Lua class script for a scene object in the mini-game environment. A script set in advance
 * starts from OnCreate and gets its Start call from OnStart; one chosen at run time gets both
 * inside SetScript, and isManualSetScript keeps the two hooks from repeating them. The other hooks
 * pass through the same binding, whose functions stay empty until a script has started, so earlier
 * calls do nothing.
 */
#include "src/scripting/host/lua_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "src/content/bundles/asset_bundle_sub_game_manager.h"
#include "src/content/bundles/resources_manager.h"
#include "src/scripting/host/lua_behaviour_messages.h"
#include "src/scripting/host/lua_manager.h"

namespace mossbay {
namespace {

// Asked only under the package-only pattern, so that other patterns create no manager here.
bool SubGameNotReadyForPackages() {
  const auto& pattern = ResourcesManager::LoadPattern();
  if (!pattern || pattern->ResourcesLoadPattern() != emLoadPattern::AssetBundle) return false;
  AssetBundleSubGameManager* sub = AssetBundleSubGameManager::Instance();
  // A missing manager counts as not ready.
  return !sub || !sub->IsReady();
}

}  // namespace

void LuaBehaviour::StartScript() {
  LuaClassBinding::StartArgs args;
  // Without a manager env stays null and the binding returns early; no forwarder is then added and
  // the Awake call does nothing.
  if (LuaManager* manager = LuaManager::Instance()) args.env = manager->GetLuaEnv();
  args.self = this;
  args.script = luaScript.get();
  args.injections.push_back(&injections);
  // Scene records come second and so win: if both lists hold a record named "speed", the script
  // sees the scene's.
  if (SceneInjections* scene = sceneInjections.get()) args.injections.push_back(&scene->variables);
  // Only reported: the script is started all the same.
  if (SubGameNotReadyForPackages()) {
    engine::Log::Error("Error script started, as subapp's AssetBundle manager is not ready : " +
                           sceneObject()->name(),
                       sceneObject());
  }
  binding_.Start(args);
  // Needs the instance that Start made. It runs before Awake, so a physics function that Awake
  // adds to the instance is not seen here.
  AddForwarders();
  binding_.Call(binding_.Awake);
}

// One match is enough to add a group's forwarder. With only OnTriggerExit defined,
// LuaTriggerBehaviour is added and its enter and stay functions stay empty, which Forward skips.
void LuaBehaviour::AddForwarders() {
  auto has = [this](std::initializer_list<const char*> names) {
    for (const char* n : names) {
      if (binding_.Find(n).valid()) return true;
    }
    return false;
  };
  auto add = [this](auto* forwarder) { forwarder->Setup(this); };
  engine::SceneObject* o = sceneObject();
  if (has({"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"}))
    add(o->AddComponent<LuaTriggerBehaviour2D>());
  if (has({"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}))
    add(o->AddComponent<LuaTriggerBehaviour>());
  if (has({"OnCollisionEnter2D", "OnCollisionExit2D"}))
    add(o->AddComponent<LuaCollisionBehaviour2D>());
  if (has({"OnCollisionEnter", "OnCollisionExit"})) add(o->AddComponent<LuaCollisionBehaviour>());
  if (has({"OnCollisionStay"})) add(o->AddComponent<LuaCollisionStayBehaviour>());
  if (has({"OnCollisionStay2D"})) add(o->AddComponent<LuaCollisionStayBehaviour2D>());
}

void LuaBehaviour::SetScript(const std::string& assetname) {
  // The cast gives null for an asset of another type, and AcceptsManualScript then refuses it.
  luaScript = std::dynamic_pointer_cast<engine::TextAsset>(
      ResourcesManager::LoadByRelativePath(typeid(engine::TextAsset), assetname));
  if (!binding_.AcceptsManualScript(luaScript)) return;
  isManualSetScript = true;
  StartScript();
  binding_.Call(binding_.Start_);
}

void LuaBehaviour::AnimationCallback(const std::string& luaMethod) {
  // Looked up on each call, so a function the script assigned after its start is found too.
  binding_.Call(binding_.Find(luaMethod));
}

void LuaBehaviour::OnAnimationMessage(const engine::MessageArg& arg) {
  // A message that carries no string is ignored.
  if (const auto* name = std::get_if<std::string>(&arg)) AnimationCallback(*name);
}

void LuaBehaviour::ApplicationDidEnterBackground() {
  binding_.Call(binding_.ApplicationDidEnterBackground);
}
void LuaBehaviour::ApplicationWillEnterForeground() {
  binding_.Call(binding_.ApplicationWillEnterForeground);
}

void LuaBehaviour::OnCreate() {
  if (luaScript && !isManualSetScript) StartScript();
}

void LuaBehaviour::OnStart() {
  if (!isManualSetScript) binding_.Call(binding_.Start_);
}

void LuaBehaviour::OnEnable() {
  binding_.Call(binding_.OnEnable);
}
void LuaBehaviour::OnDisable() {
  binding_.Call(binding_.OnDisable);
}
void LuaBehaviour::OnFocus(bool focused) {
  binding_.Call(binding_.OnApplicationFocus, focused);
}

void LuaBehaviour::OnDestroy() {
  // Scripts that kept a record keep it alive; the component lets go of its array.
  injections.clear();
  // The component's list is already empty when Delete and OnDestroy run; they reach the records
  // through the script's own tables.
  binding_.Destroy();
}

}  // namespace mossbay
