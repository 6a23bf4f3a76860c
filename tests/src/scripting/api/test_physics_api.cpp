/*
 * Sets up one 3D crate, one 2D card and an orthographic camera from a single script, then queries
 * both physics worlds by ray, point and screen position. Results return to C++ as Lua globals and
 * are checked there. The queries run before any frame passes, since the card has a velocity and
 * leaves its starting place once frames advance.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "tests/src/scripting/api/script_fixture.h"

namespace scriptapitest {
namespace {

class PhysicsApiTest : public ScriptTest {
 public:
  void SetUp() override {
    ScriptTest::SetUp();
    // These registrations come before any script runs, because the script adds cameras, bodies and
    // colliders by type name.
    engine::RegisterRendererTypes();
    engine::RegisterPhysics2DTypes();
    engine::RegisterPhysics3DTypes();
    engine::Screen::SetSize(200, 100);
  }
  // Fits globals holding Lua floats; std::get throws for an integer or nil, which is why allCount
  // is read as an int64.
  double Number(const char* name) { return std::get<double>(Global(name)); }
};

// Scripts add bodies and colliders by name, set their fields, cast rays in both worlds (hits
// cross as tables), and use the hit helpers; a missing box collider is a Lua error.
TEST_F(PhysicsApiTest, BodiesCollidersAndQueries) {
  // With a 200x100 screen and an orthographic size of 5, ten pixels make one unit. Pixel (100, 50)
  // is therefore the world origin, inside the crate, and (130, 50) is x = 3, the centre of the
  // card.
  Run(R"(
    local eye = SceneObject.Create("Eye")
    eye.tag = "Main"
    local cam = eye:AddComponent("Camera")
    cam.orthographic = true
    cam.orthographicSize = 5
    eye.transform.position = {x = 0, y = 0, z = -10}

    local crate = SceneObject.Create("Crate")
    local box = crate:AddComponent("BoxCollider")
    box.size = {x = 2, y = 2, z = 2}
    local ok, hit = Physics.Raycast({origin = {x = 0, y = 0, z = -5}, direction = {x = 0, y = 0, z = 1}})
    hitOk = ok
    hitDistance = hit.distance
    hitSelf = hit.collider == box
    local all = Physics.RaycastAll({origin = {x = 0, y = 0, z = -5}, direction = {x = 0, y = 0, z = 1}}, 2)
    allCount = #all
    screenHit = QZUtils.IsScreenPointHitGameObject({x = 100, y = 50, z = 0}, crate)
    size = GameUtils.GetBoxColliderSize(crate, false, false).x
    sizeError = not pcall(GameUtils.GetBoxColliderSize, eye)

    local card = SceneObject.Create("Card")
    card.transform.position = {x = 3, y = 0, z = 0}
    local body = card:AddComponent("Rigidbody2D")
    body.gravityScale = 0
    body.velocity = {x = 0, y = 2}
    local square = card:AddComponent("BoxCollider2D")
    square.size = {x = 1, y = 1}
    local h2 = Physics2D.Raycast({x = 0, y = 0}, {x = 1, y = 0})
    hit2 = h2 and h2.distance
    picked = Physics2D.OverlapPoint({x = 3.2, y = 0.2}) == square
    card2d = GameUtils.IsScreenPointHitGameObject2D({x = 130, y = 50, z = 0}, card, cam)
  )");
  EXPECT_TRUE(std::get<bool>(Global("hitOk")));
  // The crate is 2 deep around the origin, so its near face is at z = -1, 4 away from the ray's
  // start at z = -5.
  EXPECT_NEAR(Number("hitDistance"), 4, 1e-3);
  EXPECT_TRUE(std::get<bool>(Global("hitSelf")));
  // A ray limited to 2 ends at z = -3, short of that face.
  EXPECT_EQ(std::get<std::int64_t>(Global("allCount")), 0);
  EXPECT_TRUE(std::get<bool>(Global("screenHit")));
  EXPECT_DOUBLE_EQ(Number("size"), 2);
  EXPECT_TRUE(std::get<bool>(Global("sizeError")));
  // The card is 1 wide around x = 3, so its left edge is at 2.5.
  EXPECT_NEAR(Number("hit2"), 2.5, 1e-3);
  EXPECT_TRUE(std::get<bool>(Global("picked")));
  EXPECT_TRUE(std::get<bool>(Global("card2d")));
  // 25 frames of 0.02 s make 0.5 s, and at a speed of 2 without gravity the card rises by 1. One
  // step is 0.04, so the tolerance of 0.05 forgives being a step off.
  Frames(25, 0.02f);
  // The card is looked up again because the first chunk held it in a local.
  Run("vy = SceneObject.Find('Card'):GetComponent('Rigidbody2D').position.y");
  EXPECT_NEAR(Number("vy"), 1, 0.05);
}

}  // namespace
}  // namespace scriptapitest
