// Gizmo aids for the Lua class scripts of path-finding mini-games, drawn every frame while the
// debug tools are allowed: PathDebugDraw draws the path the "FindPath" script found, and
// MapDebugDraw the free and blocked cells of the grid the "Map" script holds. They document the
// table layout of those scripts:
//   FindPath: m_Path, a 1-based array of points with x and y.
//   Map: RefreshData(self), GetData(self) -> 1-based rows of 1-based integers (0 free,
//        1 blocked), and the integer gridRowCount.
#pragma once

#include "engine/core/component.h"
#include "engine/lua/lua_function.h"
#include "engine/render/renderer.h"
#include "src/scripting/host/lua_behaviour.h"

namespace mossbay {

// The first Lua component of `object` whose script, without ".lua", is named `script`.
LuaBehaviour* FindLuaBehaviour(engine::SceneObject* object, std::string_view script);

class PathDebugDraw : public engine::Behaviour {
 public:
  engine::Ref<LuaBehaviour> m_FindPathLuaBehaviour;

  void OnCreate() override;
  void OnLateUpdate() override;
  // Records this frame's path lines.
  void DrawGizmos();
};

class MapDebugDraw : public engine::Behaviour {
 public:
  // The map's area: the bounds of the renderer on the same object.
  engine::Ref<engine::Renderer> m_MapCollider;
  engine::Ref<LuaBehaviour> m_MapLuaBehaviour;

  void OnCreate() override;
  void OnLateUpdate() override;
  void DrawGizmos();

 private:
  engine::LuaFunction caller_;
};

void RegisterLuaDebugDrawTypes();

}  // namespace mossbay
