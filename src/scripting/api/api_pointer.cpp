// The engine-aware null test scripts call on any engine object, and the switch that makes every
// polling input component treat the pointer as over UI.
#include "src/interaction/pointer/input_tool.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"

namespace mossbay::script_api {

namespace {

// The binding's own test: true for nil and for a handle whose object is gone.
int IsNullOfFirst(lua_State* L) {
  lua_getglobal(L, "IsNull");
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

}  // namespace

void InstallPointer(engine::LuaEnv& env) {
  env.Expose("TesselEngineObjectExtention")
      .Function("IsNull", &IsNullOfFirst, engine::LuaSig("(object: any) -> boolean"));
  env.Expose("InputTool")
      .Function("CheckMouseOnUI", [] { return InputTool::CheckMouseOnUI(); })
      .Function("CheckMouseOnTGUI", [] { return InputTool::CheckMouseOnTGUI(); });
  StaticProperties()
      .Add<bool>(
          "isOnUI", [] { return InputTool::isOnUI(); }, [](bool on) { InputTool::isOnUI() = on; })
      .Install(env, "InputTool");
}

}  // namespace mossbay::script_api
