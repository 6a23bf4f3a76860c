/*
 * Checks the lines that two debug components draw from the data of a Lua script on the same
 * object. Each test builds the object from a small document, adds the component, runs frames and
 * compares Gizmos::Lines(), which holds the lines of the latest frame. Drawing depends on the
 * debug tools switch, so SetUp() turns it on.
 */
#include <gtest/gtest.h>

#include "engine/gui/debug_tools.h"
#include "engine/gui/gizmos.h"
#include "engine/render/draw_list.h"
#include "src/debug/lua_debug_draw.h"
#include "src/scripting/host/lua_manager.h"
#include "tests/src/scripting/host/host_fixture.h"

namespace mossbay {
namespace {

using engine::Color;
using engine::GizmoLine;
using engine::Vec3;

// A renderer that only has bounds: the map's area.
class AreaRenderer : public engine::Renderer {
 public:
  engine::Bounds area;
  engine::Bounds bounds() const override { return area; }
  void Submit(engine::DrawList&) override {}
};

// The script name goes into the JSON unescaped and has to equal the key under which Build()
// receives the source.
std::string Doc(const std::string& script) {
  return R"({"objects": [{"id": 1, "name": "Aid", "components": [{"id": 2, "type": "LuaBehaviour",
                      "fields": {"luaScript": {"asset": ")" +
         script + R"("}}}]}]})";
}

constexpr const char* kFindPath = R"(
local P = {}
P.__index = P
function P.New() return setmetatable({m_Path = {}}, P) end
return P
)";

// Three rows of two cells: 0 is free, 1 is blocked and 2 is neither. The refreshed counter lets
// the test see that the component calls RefreshData().
constexpr const char* kMap = R"(
local M = {}
M.__index = M
function M.New() return setmetatable({gridRowCount = 3, refreshed = 0}, M) end
function M:RefreshData() self.refreshed = self.refreshed + 1 end
function M:GetData() return {{0, 1}, {1, 0}, {0, 2}} end
return M
)";

class LuaDebugDraw : public hosttest::HostTest {
 public:
  void SetUp() override {
    HostTest::SetUp();
    RegisterLuaDebugDrawTypes();
    engine::DebugTools::SetSwitch(true);
  }

  engine::LuaRef Table(engine::SceneObject* o, const char* script) {
    return FindLuaBehaviour(o, script)->GetTable();
  }
};

TEST_F(LuaDebugDraw, APathDrawsOneGreenLinePerStepAtTheObjectsDepth) {
  engine::SceneObject* o = Build(Doc("FindPath"), {{"FindPath", kFindPath}});
  ASSERT_TRUE(o);
  o->transform()->SetPosition(Vec3(0, 0, 4));
  o->AddComponent<PathDebugDraw>();
  Frames(1);
  auto env = LuaManager::Instance()->GetLuaEnv();
  // The global is the script's own table, not a copy, so replacing m_Path from Lua changes what
  // the component reads in the next frame.
  env->SetGlobal("finder", Table(o, "FindPath"));
  const Color green{0, 1, 0, 1};
  // A step needs two usable neighbours, so a single point draws nothing. In the last path 'bad'
  // spoils the step before it and the one after it, which leaves only (1, 1) to (2, 1).
  struct Case {
    const char* path;
    std::vector<GizmoLine> lines;
  } cases[] = {
      {"{}", {}},
      {"{{x = 1, y = 2}}", {}},
      {"{{x = 0, y = 0}, {x = 1, y = 0}, {x = 1, y = 2}}",
       {{Vec3(0, 0, 4), Vec3(1, 0, 4), green}, {Vec3(1, 0, 4), Vec3(1, 2, 4), green}}},
      {"{{x = 0, y = 0}, 'bad', {x = 1, y = 1}, {x = 2, y = 1}}",
       {{Vec3(1, 1, 4), Vec3(2, 1, 4), green}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(env->Run(std::string("finder.m_Path = ") + c.path, "=test").ok);
    Frames(1);
    EXPECT_EQ(engine::Gizmos::Lines(), c.lines) << c.path;
  }
  engine::DebugTools::SetSwitch(false);
  Frames(1);
  EXPECT_TRUE(engine::Gizmos::Lines().empty());  // no debug tools, no gizmos
}

TEST_F(LuaDebugDraw, AMapDrawsFreeCellsYellowThenBlockedCellsRed) {
  engine::SceneObject* o = Build(Doc("Map"), {{"Map", kMap}});
  ASSERT_TRUE(o);
  o->transform()->SetPosition(Vec3(0, 0, 4));
  auto* area = o->AddComponent<AreaRenderer>();
  area->area.center = Vec3(10, 3, 0);  // 4 wide, 6 high: from (8, 0) to (12, 6)
  area->area.extents = Vec3(2, 3, 0);
  o->AddComponent<MapDebugDraw>();
  Frames(2);
  const auto& lines = engine::Gizmos::Lines();
  // Three free cells, then two blocked; the 2 draws nothing. Cells are 6 / 3 = 2 units.
  ASSERT_EQ(lines.size(), 5u * 4u);
  const Color yellow{1, 0.92f, 0.016f, 1}, red{1, 0, 0, 1};
  // Cells are drawn column by column within each colour, so row 3 of column 1 comes before row 2
  // of column 2. The corner is the lower left one: row 1 starts at y = 6 - 2 = 4.
  struct Cell {
    std::size_t index;
    Vec3 corner;
    Color color;
  } cells[] = {
      {0, Vec3(8, 4, 4), yellow},   // row 1, column 1: the top-left corner
      {1, Vec3(8, 0, 4), yellow},   // row 3, column 1
      {2, Vec3(10, 2, 4), yellow},  // row 2, column 2
      {3, Vec3(8, 2, 4), red},      // row 2, column 1
      {4, Vec3(10, 4, 4), red},     // row 1, column 2
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(lines[c.index * 4], (GizmoLine{c.corner, c.corner + Vec3(2, 0, 0), c.color}))
        << c.index;
    EXPECT_EQ(lines[c.index * 4 + 2].from, c.corner + Vec3(2, 2, 0)) << c.index;
  }
  auto env = LuaManager::Instance()->GetLuaEnv();
  env->SetGlobal("map", Table(o, "Map"));
  EXPECT_GE(Int(env->Run("return map.refreshed", "=test").values.at(0)), 1);
}

}  // namespace
}  // namespace mossbay
