/*
 * Reads the tables of running Lua scripts and turns them into gizmo lines and squares. Each
 * component looks up its script once in OnCreate, and OnLateUpdate draws from it. Values pass
 * through Number and Table on the way, so a missing or mistyped field leaves something undrawn.
 * MapDebugDraw also calls methods of its script, through a small Lua helper that CallMethod builds
 * on first use and keeps in caller_.
 */
#include "src/debug/lua_debug_draw.h"

#include <optional>
#include <variant>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/gui/debug_tools.h"
#include "engine/gui/gizmos.h"
#include "engine/lua/lua_env.h"
#include "engine/lua/lua_function.h"
#include "src/scripting/host/lua_manager.h"

namespace mossbay {
namespace {

const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kYellow{1, 0.92f, 0.016f, 1};
const engine::Color kRed{1, 0, 0, 1};

// Lua numbers come as integers or floats, and both are accepted. A string gives nullopt, even one
// that looks like a number.
std::optional<double> Number(const engine::LuaValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

// Anything but a table becomes an empty LuaRef, which callers detect with valid().
engine::LuaRef Table(const engine::LuaValue& v) {
  const auto* ref = std::get_if<engine::LuaRef>(&v);
  return ref && ref->IsTable() ? *ref : engine::LuaRef();
}

// Calls table:name() (methods usually live in the class table behind the instance's metatable);
// the first result, or nil when there is no such function or it fails.
engine::LuaValue CallMethod(engine::LuaFunction& caller, const engine::LuaRef& table,
                            const std::string& name) {
  // The helper is built once and kept in the caller's LuaFunction. While there is no live Lua
  // environment nothing is stored, so the next call tries again.
  if (!caller.valid()) {
    LuaManager* manager = LuaManager::Instance();
    std::shared_ptr<engine::LuaEnv> env = manager ? manager->GetLuaEnv() : nullptr;
    if (!env || !env->alive()) return {};
    // The chunk returns a function, which becomes the helper. Its t[name] lookup follows the
    // metatable, and f(t) passes the table as self.
    engine::LuaResult made = env->Run(
        "return function(t, name) local f = t[name]\n"
        "  if type(f) == 'function' then return f(t) end end",
        "=MapDebugDraw");
    if (!made.ok || made.values.empty()) return {};
    const auto* fn = std::get_if<engine::LuaRef>(&made.values.front());
    if (!fn) return {};
    caller = engine::LuaFunction(*fn);
  }
  engine::LuaResult r = caller.Call(table, name);
  if (!r.ok || r.values.empty()) return {};
  return r.values.front();
}

}  // namespace

LuaBehaviour* FindLuaBehaviour(engine::SceneObject* object, std::string_view script) {
  for (LuaBehaviour* b : object->GetComponents<LuaBehaviour>()) {
    // The name is read through the script, so a component without one must be skipped first.
    if (!b->luaScript) continue;
    std::string_view name = b->luaScript->name();
    if (name.ends_with(".lua")) name.remove_suffix(4);
    if (name == script) return b;
  }
  return nullptr;
}

void PathDebugDraw::OnCreate() {
  // Looked up this once: a script component added to the object later is not noticed, and without
  // one DrawGizmos returns at once.
  m_FindPathLuaBehaviour = engine::Ref<LuaBehaviour>(FindLuaBehaviour(sceneObject(), "FindPath"));
}

void PathDebugDraw::OnLateUpdate() {
  if (engine::DebugTools::Allowed()) DrawGizmos();
}

void PathDebugDraw::DrawGizmos() {
  LuaBehaviour* behaviour = m_FindPathLuaBehaviour.get();
  if (!behaviour) return;
  const engine::LuaRef table = behaviour->GetTable();
  if (!table.IsTable()) return;
  const engine::LuaRef path = Table(table.Get("m_Path"));
  if (!path.valid()) return;
  // The points carry just x and y, so the lines take the depth of this object.
  const float z = transform()->position().z;
  std::optional<engine::Vec3> previous;
  for (std::int64_t k = 1; k <= path.Length(); ++k) {
    const engine::LuaRef point = Table(path.Get(k));
    const auto x = point.valid() ? Number(point.Get("x")) : std::nullopt;
    const auto y = point.valid() ? Number(point.Get("y")) : std::nullopt;
    if (!x || !y) {  // a hole ends the drawn path
      previous.reset();
      continue;
    }
    const engine::Vec3 p(static_cast<float>(*x), static_cast<float>(*y), z);
    if (previous) engine::Gizmos::Line(*previous, p, kGreen);
    previous = p;
  }
}

void MapDebugDraw::OnCreate() {
  m_MapCollider = engine::Ref<engine::Renderer>(sceneObject()->GetComponent<engine::Renderer>());
  m_MapLuaBehaviour = engine::Ref<LuaBehaviour>(FindLuaBehaviour(sceneObject(), "Map"));
}

void MapDebugDraw::OnLateUpdate() {
  if (engine::DebugTools::Allowed()) DrawGizmos();
}

void MapDebugDraw::DrawGizmos() {
  engine::Renderer* area = m_MapCollider.get();
  LuaBehaviour* behaviour = m_MapLuaBehaviour.get();
  if (!area || !behaviour) return;
  const engine::LuaRef table = behaviour->GetTable();
  if (!table.IsTable()) return;
  // Runs before GetData and before gridRowCount is read, so both are taken after the script has
  // refreshed. This executes script code on each draw; its result is not used.
  CallMethod(caller_, table, "RefreshData");
  const engine::LuaRef rows = Table(CallMethod(caller_, table, "GetData"));
  const auto rowCount = Number(table.Get("gridRowCount"));
  // A row count of zero must stop here, since the cell size is divided by it.
  if (!rows.valid() || !rowCount || *rowCount <= 0) return;
  const engine::LuaRef first = Table(rows.Get(std::int64_t{1}));
  if (!first.valid()) return;
  const engine::Bounds b = area->bounds();
  // Cells are square and sized by height alone: a height of 10 with 5 rows gives 2. The width of
  // the area plays no part.
  const float cell = static_cast<float>((b.max().y - b.min().y) / *rowCount);
  const std::int64_t columns = first.Length();
  const float z = transform()->position().z;
  // The y of a corner is the lower edge of its cell, and rows run downwards. With left 0, upper
  // edge 10 and cell 2, row 1 column 3 starts at (4, 8) and row 2 column 3 at (4, 6).
  const float left = b.min().x, top = b.max().y - cell;
  // Free cells first, then blocked ones over them.
  for (const auto& [wanted, color] : {std::pair{0.0, kYellow}, std::pair{1.0, kRed}}) {
    for (std::int64_t c = 1; c <= columns; ++c) {
      for (std::int64_t r = 1; r <= rows.Length(); ++r) {
        const engine::LuaRef row = Table(rows.Get(r));
        const auto value = row.valid() ? Number(row.Get(c)) : std::nullopt;
        // Values other than 0 and 1 match neither pass and stay undrawn. So do cells absent from a
        // row shorter than the first, which sets the column count.
        if (!value || *value != wanted) continue;
        const engine::Vec3 corner(left + cell * static_cast<float>(c - 1),
                                  top - cell * static_cast<float>(r - 1), z);
        engine::Gizmos::WireRect(corner, engine::Vec2(cell, cell), color);
      }
    }
  }
}

void RegisterLuaDebugDrawTypes() {
  engine::Types::Register<PathDebugDraw>("PathDebugDraw").Base<engine::Behaviour>();
  engine::Types::Register<MapDebugDraw>("MapDebugDraw").Base<engine::Behaviour>();
}

}  // namespace mossbay
