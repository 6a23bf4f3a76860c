// Physics for scripts: 2D and 3D bodies, colliders and joints, the world queries, and the
// hit-test, ray-cast and collider helpers of QZUtils and GameUtils. Hits cross as tables:
// 3D {collider, rigidbody, point, normal, distance, triangleIndex, textureCoord,
// barycentricCoordinate}, 2D {collider, rigidbody, point, normal, distance, fraction}.
#include <string>
#include <vector>

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/joint2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/joint3d.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "src/bridge/scene/qz_utils_hits.h"
#include "src/scripting/api/api_installers.h"
#include "src/scripting/api/api_support.h"
#include "src/scripting/utils/game_utils_physics.h"

namespace mossbay::script_api {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Sets one field on the table that is on top of the stack at entry. Push leaves the value at -1
// and the table moves to -2, hence the index below; lua_setfield then pops the value, so the table
// is on top again and calls can follow one another.
template <class V>
void Field(lua_State* L, const char* name, const V& v) {
  Push(L, v);
  lua_setfield(L, -2, name);
}

// Leaves exactly one value on the stack, either a table or nil for a hit that tests false. The
// result of 1 suits a binding that returns only the hit; bindings that push a boolean first ignore
// it and return 2 themselves.
int PushHit(lua_State* L, const engine::RaycastHit& h) {
  if (!h) {
    lua_pushnil(L);
    return 1;
  }
  // The 8 reserves hash slots for the eight fields below. It is a size hint and not a limit, so a
  // ninth field would still work, at the price of a possible rehash.
  lua_createtable(L, 0, 8);
  // The collider and the body are cast to Component* so that Push is chosen for the common base
  // pointer. The other bindings here that return a collider or a body do the same.
  Field(L, "collider", static_cast<engine::Component*>(h.collider));
  Field(L, "rigidbody", static_cast<engine::Component*>(h.rigidbody));
  Field(L, "point", h.point);
  Field(L, "normal", h.normal);
  Field(L, "distance", h.distance);
  // The index crosses unchanged. Nothing adds the one that a Lua array position would need, so a
  // script using it on a 1-based list has to do that itself.
  Field(L, "triangleIndex", h.triangleIndex);
  Field(L, "textureCoord", h.textureCoord);
  Field(L, "barycentricCoordinate", h.barycentricCoordinate);
  return 1;
}

// The 2D twin of PushHit, with the same rule of one value per call and nil for a miss. It carries
// fraction in place of the triangle, texture and barycentric fields.
int PushHit2D(lua_State* L, const engine::RaycastHit2D& h) {
  if (!h) {
    lua_pushnil(L);
    return 1;
  }
  lua_createtable(L, 0, 6);
  Field(L, "collider", static_cast<engine::Component*>(h.collider));
  Field(L, "rigidbody", static_cast<engine::Component*>(h.rigidbody));
  Field(L, "point", h.point);
  Field(L, "normal", h.normal);
  Field(L, "distance", h.distance);
  Field(L, "fraction", h.fraction);
  return 1;
}

// Turns a list of hits into a Lua array, with push being PushHit or PushHit2D. The callback has to
// leave one value each time, because lua_rawseti pops one and expects the array right below it. No
// hits gives an empty table and not nil.
template <class H, class P>
int PushHits(lua_State* L, const std::vector<H>& hits, P push) {
  lua_createtable(L, static_cast<int>(hits.size()), 0);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    push(L, hits[i]);
    // Shifts from C++ to Lua counting: hits[0] lands at key 1 and hits[1] at key 2, so ipairs and
    // the length operator work on the result.
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// Reads an optional ray length for the casts in both dimensions. Each caller names its own
// fallback, the kMaxDistance of Physics or Physics2D, and no clamping happens here.
float Distance(lua_State* L, int i, float fallback) {
  return Opt<float>(L, i, fallback);
}

// Registers the static queries first, then the body, then the collider base and its shapes. A
// shape's entry holds only what that shape adds; isTrigger, offset and attachedRigidbody are
// written once, on Collider2D.
void InstallPhysics2D(engine::LuaEnv& env) {
  using engine::Physics2D;
  // Two kinds of lambda are used throughout. Those with typed parameters are registered without a
  // signature; those taking lua_State read the stack themselves and return the number of results,
  // so the LuaSig text beside them must be kept in step by hand whenever an argument or default
  // changes.
  env.Expose("Physics2D")
      .Function("GetGravity", [] { return Physics2D::Gravity(); })
      .Function("SetGravity", [](Vec2 g) { Physics2D::SetGravity(g); })
      .Function("SetQueriesHitTriggers", [](bool hit) { Physics2D::SetQueriesHitTriggers(hit); })
      .Function(
          "OverlapPoint",
          [](lua_State* L) -> int {
            // The mask is the second argument here but the third for the circle queries, which
            // have a radius in between. Without one, the query uses engine::kAllLayers.
            return Push(L, static_cast<engine::Component*>(Physics2D::OverlapPoint(
                               Arg<Vec2>(L, 1), Opt<int>(L, 2, engine::kAllLayers))));
          },
          engine::LuaSig("(point: Vec2, layerMask?: integer) -> Collider2D?"))
      .Function(
          "OverlapCircle",
          [](lua_State* L) -> int {
            return Push(
                L, static_cast<engine::Component*>(Physics2D::OverlapCircle(
                       Arg<Vec2>(L, 1), Arg<float>(L, 2), Opt<int>(L, 3, engine::kAllLayers))));
          },
          engine::LuaSig("(center: Vec2, radius: number, layerMask?: integer) -> Collider2D?"))
      .Function(
          "OverlapCircleAll",
          [](lua_State* L) -> int {
            // A vector of derived pointers does not convert to a vector of Component*, so the
            // colliders are copied over one by one, each pointer converting to its base. With
            // nothing in the circle, an empty list is pushed.
            std::vector<engine::Component*> out;
            for (auto* c : Physics2D::OverlapCircleAll(Arg<Vec2>(L, 1), Arg<float>(L, 2),
                                                       Opt<int>(L, 3, engine::kAllLayers)))
              out.push_back(c);
            return Push(L, out);
          },
          engine::LuaSig("(center: Vec2, radius: number, layerMask?: integer) -> Collider2D[]"))
      .Function(
          "Raycast",
          [](lua_State* L) -> int {
            // Returns a single value, the hit table or nil, so a script tests the result directly.
            // Physics.Raycast differs: it gives a boolean first and the hit second.
            return PushHit2D(L, Physics2D::Raycast(Arg<Vec2>(L, 1), Arg<Vec2>(L, 2),
                                                   Distance(L, 3, Physics2D::kMaxDistance),
                                                   Opt<int>(L, 4, engine::kAllLayers)));
          },
          engine::LuaSig("(origin: Vec2, direction: Vec2, distance?: number, layerMask?: integer) "
                         "-> RaycastHit2D?"))
      .Function(
          "RaycastAll",
          [](lua_State* L) -> int {
            // A cast that meets nothing returns an empty table, which Lua counts as true. Scripts
            // have to test the length and not the value itself.
            return PushHits(L,
                            Physics2D::RaycastAll(Arg<Vec2>(L, 1), Arg<Vec2>(L, 2),
                                                  Distance(L, 3, Physics2D::kMaxDistance),
                                                  Opt<int>(L, 4, engine::kAllLayers)),
                            PushHit2D);
          },
          engine::LuaSig("(origin: Vec2, direction: Vec2, distance?: number, layerMask?: integer) "
                         "-> RaycastHit2D[]"));

  using engine::Rigidbody2D;
  // Settings such as mass and drag are written straight to their fields, while kinematic state and
  // the two velocities go through setter calls. Position, rotation and worldCenterOfMass have a
  // getter only; a script moves the body with MovePosition and MoveRotation.
  env.ExposeType<Rigidbody2D>("Rigidbody2D")
      .Property(
          "bodyType", [](Rigidbody2D* r) { return static_cast<int>(r->bodyType); },
          [](Rigidbody2D* r, int v) {
            // The check comes before the cast, so a value such as 3 or -1 raises an argument error
            // and leaves the body type as it was.
            if (v < 0 || v > 2) throw engine::LuaArgError("bodyType must be 0, 1 or 2");
            r->bodyType = static_cast<engine::BodyType2D>(v);
          })
      .Property(
          "isKinematic", [](Rigidbody2D* r) { return r->isKinematic(); },
          [](Rigidbody2D* r, bool v) { r->SetKinematic(v); })
      .Property(
          "mass", [](Rigidbody2D* r) { return r->mass; },
          [](Rigidbody2D* r, float v) { r->mass = v; })
      .Property(
          "drag", [](Rigidbody2D* r) { return r->drag; },
          [](Rigidbody2D* r, float v) { r->drag = v; })
      .Property(
          "angularDrag", [](Rigidbody2D* r) { return r->angularDrag; },
          [](Rigidbody2D* r, float v) { r->angularDrag = v; })
      .Property(
          "gravityScale", [](Rigidbody2D* r) { return r->gravityScale; },
          [](Rigidbody2D* r, float v) { r->gravityScale = v; })
      .Property(
          "constraints", [](Rigidbody2D* r) { return r->constraints; },
          [](Rigidbody2D* r, int v) { r->constraints = v; })
      .Property(
          "velocity", [](Rigidbody2D* r) { return r->velocity(); },
          [](Rigidbody2D* r, Vec2 v) { r->SetVelocity(v); })
      .Property(
          "angularVelocity", [](Rigidbody2D* r) { return r->angularVelocity(); },
          [](Rigidbody2D* r, float v) { r->SetAngularVelocity(v); })
      .Property("position", [](Rigidbody2D* r) { return r->position(); })
      .Property("rotation", [](Rigidbody2D* r) { return r->rotation(); })
      .Property("worldCenterOfMass", [](Rigidbody2D* r) { return r->worldCenterOfMass(); })
      .Method("AddForce",
              [](Rigidbody2D* r, Vec2 f, int mode) {
                // The comparison folds the number to two modes: 0 stays 0 and everything else
                // becomes 1, so 2 or -1 both select the mode with value 1. The 3D body does not
                // fold and casts the number as given.
                r->AddForce(f, static_cast<engine::ForceMode2D>(mode != 0));
              })
      .Method("AddForceAtPosition",
              [](Rigidbody2D* r, Vec2 f, Vec2 at, int mode) {
                // Same folding of the mode as in AddForce. The force comes before the point; both
                // are Vec2, so swapped arguments would go unnoticed.
                r->AddForceAtPosition(f, at, static_cast<engine::ForceMode2D>(mode != 0));
              })
      .Method("AddTorque",
              [](Rigidbody2D* r, float t, int mode) {
                // Torque is a single number in 2D, as a body can only turn within the plane; the
                // 3D AddTorque takes a Vec3.
                r->AddTorque(t, static_cast<engine::ForceMode2D>(mode != 0));
              })
      .Method("MovePosition", [](Rigidbody2D* r, Vec2 p) { r->MovePosition(p); })
      .Method("MoveRotation", [](Rigidbody2D* r, float d) { r->MoveRotation(d); })
      .Method("IsAwake", [](Rigidbody2D* r) { return r->IsAwake(); })
      .Method("WakeUp", [](Rigidbody2D* r) { r->WakeUp(); })
      .Method("Sleep", [](Rigidbody2D* r) { r->Sleep(); });

  using engine::Collider2D;
  env.ExposeType<Collider2D>("Collider2D")
      .Property(
          "isTrigger", [](Collider2D* c) { return c->isTrigger; },
          [](Collider2D* c, bool v) { c->isTrigger = v; })
      .Property(
          "offset", [](Collider2D* c) { return c->offset; },
          [](Collider2D* c, Vec2 v) { c->offset = v; })
      .Property(
          "attachedRigidbody",
          [](lua_State* L) -> int {
            // A property getter written against lua_State finds the object at index 1. The
            // explicit form is used so the result can be cast to Component*, and the signature
            // then supplies the real type, Rigidbody2D or nil. There is no setter.
            return Push(
                L, static_cast<engine::Component*>(Arg<Collider2D*>(L, 1)->attachedRigidbody()));
          },
          engine::LuaSig("Rigidbody2D?"))
      .Method("OverlapPoint", [](Collider2D* c, Vec2 p) { return c->OverlapPoint(p); });
  env.ExposeType<engine::BoxCollider2D>("BoxCollider2D")
      .Property(
          "size", [](engine::BoxCollider2D* c) { return c->size; },
          [](engine::BoxCollider2D* c, Vec2 v) { c->size = v; });
  env.ExposeType<engine::CircleCollider2D>("CircleCollider2D")
      .Property(
          "radius", [](engine::CircleCollider2D* c) { return c->radius; },
          [](engine::CircleCollider2D* c, float v) { c->radius = v; });
  // The getter's lambda returns by value, so a script receives a copy of the points. Changing that
  // copy does not alter the collider; the whole list has to be assigned back. The setter owns its
  // argument and moves it into place without a second copy.
  env.ExposeType<engine::PolygonCollider2D>("PolygonCollider2D")
      .Property(
          "points", [](engine::PolygonCollider2D* c) { return c->points; },
          [](engine::PolygonCollider2D* c, std::vector<Vec2> v) { c->points = std::move(v); });
  // Points behave as on PolygonCollider2D: reading yields a copy, and writing replaces the
  // complete list.
  env.ExposeType<engine::EdgeCollider2D>("EdgeCollider2D")
      .Property(
          "points", [](engine::EdgeCollider2D* c) { return c->points; },
          [](engine::EdgeCollider2D* c, std::vector<Vec2> v) { c->points = std::move(v); });
}

// Follows the same plan as the 2D installer, with one difference in defaults: the ray casts fall
// back to Physics::kDefaultRaycastLayers and OverlapSphere to Physics::kAllLayers. Leaving out the
// mask therefore does not mean the same set for both.
void InstallPhysics3D(engine::LuaEnv& env) {
  using engine::Physics;
  env.Expose("Physics")
      .Function("GetGravity", [] { return Physics::Gravity(); })
      .Function("SetGravity", [](Vec3 g) { Physics::SetGravity(g); })
      .Function("SetQueriesHitTriggers", [](bool hit) { Physics::SetQueriesHitTriggers(hit); })
      .Function(
          "Raycast",
          [](lua_State* L) -> int {
            // The hit starts out default-constructed and is filled through the pointer. PushHit
            // tests it separately from the boolean, so the second result depends on the hit itself
            // and not on the returned flag.
            engine::RaycastHit hit;
            bool any = Physics::Raycast(Arg<engine::Ray>(L, 1), &hit,
                                        Distance(L, 2, Physics::kMaxDistance),
                                        Opt<int>(L, 3, Physics::kDefaultRaycastLayers));
            // Push order is result order: the boolean goes first, then the table or nil. PushHit's
            // own count of 1 is dropped, because both values together make the 2 returned below.
            lua_pushboolean(L, any);
            PushHit(L, hit);
            return 2;
          },
          engine::LuaSig("(ray: Ray, maxDistance?: number, layerMask?: integer) -> boolean, "
                         "RaycastHit?"))
      .Function(
          "RaycastAll",
          [](lua_State* L) -> int {
            // A Ray holds origin and direction in one argument, so distance and mask sit at 2 and
            // 3 here, against 3 and 4 in the 2D version.
            return PushHits(
                L,
                Physics::RaycastAll(Arg<engine::Ray>(L, 1), Distance(L, 2, Physics::kMaxDistance),
                                    Opt<int>(L, 3, Physics::kDefaultRaycastLayers)),
                PushHit);
          },
          engine::LuaSig("(ray: Ray, maxDistance?: number, layerMask?: integer) -> RaycastHit[]"))
      .Function(
          "OverlapSphere",
          [](lua_State* L) -> int {
            // Repacked into Component pointers for the same reason as in OverlapCircleAll: the
            // vector types do not convert, only the single pointers do.
            std::vector<engine::Component*> out;
            for (auto* c : Physics::OverlapSphere(Arg<Vec3>(L, 1), Arg<float>(L, 2),
                                                  Opt<int>(L, 3, Physics::kAllLayers)))
              out.push_back(c);
            return Push(L, out);
          },
          engine::LuaSig("(center: Vec3, radius: number, layerMask?: integer) -> Collider[]"))
      .Function(
          "IgnoreCollision",
          [](lua_State* L) -> int {
            // With two arguments the pair is set to be ignored, since the flag falls back to true.
            // Passing false as the third argument sends the opposite request.
            Physics::IgnoreCollision(Arg<engine::Collider*>(L, 1), Arg<engine::Collider*>(L, 2),
                                     Opt<bool>(L, 3, true));
            return 0;
          },
          engine::LuaSig("(a: Collider, b: Collider, ignore?: boolean)"));

  using engine::Rigidbody;
  // Unlike the 2D body, isKinematic is a plain field here. centerOfMass is read from its field but
  // written through SetCenterOfMass, with ResetCenterOfMass as a separate method, so a new binding
  // should not write that field directly.
  env.ExposeType<Rigidbody>("Rigidbody")
      .Property(
          "mass", [](Rigidbody* r) { return r->mass; }, [](Rigidbody* r, float v) { r->mass = v; })
      .Property(
          "drag", [](Rigidbody* r) { return r->drag; }, [](Rigidbody* r, float v) { r->drag = v; })
      .Property(
          "angularDrag", [](Rigidbody* r) { return r->angularDrag; },
          [](Rigidbody* r, float v) { r->angularDrag = v; })
      .Property(
          "useGravity", [](Rigidbody* r) { return r->useGravity; },
          [](Rigidbody* r, bool v) { r->useGravity = v; })
      .Property(
          "isKinematic", [](Rigidbody* r) { return r->isKinematic; },
          [](Rigidbody* r, bool v) { r->isKinematic = v; })
      .Property(
          "constraints", [](Rigidbody* r) { return r->constraints; },
          [](Rigidbody* r, int v) { r->constraints = v; })
      .Property(
          "centerOfMass", [](Rigidbody* r) { return r->centerOfMass; },
          [](Rigidbody* r, Vec3 v) { r->SetCenterOfMass(v); })
      .Property(
          "velocity", [](Rigidbody* r) { return r->velocity(); },
          [](Rigidbody* r, Vec3 v) { r->SetVelocity(v); })
      .Property(
          "angularVelocity", [](Rigidbody* r) { return r->angularVelocity(); },
          [](Rigidbody* r, Vec3 v) { r->SetAngularVelocity(v); })
      .Property("position", [](Rigidbody* r) { return r->position(); })
      .Property("worldCenterOfMass", [](Rigidbody* r) { return r->worldCenterOfMass(); })
      .Method("ResetCenterOfMass", [](Rigidbody* r) { r->ResetCenterOfMass(); })
      .Method("AddForce", [](Rigidbody* r, Vec3 f,
                             int mode) { r->AddForce(f, static_cast<engine::ForceMode>(mode)); })
      .Method("AddRelativeForce",
              [](Rigidbody* r, Vec3 f, int mode) {
                // The number is cast to ForceMode unchanged, so a mode of 2 stays 2. This is where
                // scripts shared between 2D and 3D differ, as the 2D methods reduce any nonzero
                // mode to 1.
                r->AddRelativeForce(f, static_cast<engine::ForceMode>(mode));
              })
      .Method("AddForceAtPosition",
              [](Rigidbody* r, Vec3 f, Vec3 at, int mode) {
                r->AddForceAtPosition(f, at, static_cast<engine::ForceMode>(mode));
              })
      .Method("AddTorque", [](Rigidbody* r, Vec3 t,
                              int mode) { r->AddTorque(t, static_cast<engine::ForceMode>(mode)); })
      .Method("GetPointVelocity", [](Rigidbody* r, Vec3 p) { return r->GetPointVelocity(p); })
      .Method("MovePosition", [](Rigidbody* r, Vec3 p) { r->MovePosition(p); })
      .Method("MoveRotation", [](Rigidbody* r, engine::Quat q) { r->MoveRotation(q); })
      .Method("IsSleeping", [](Rigidbody* r) { return r->IsSleeping(); })
      .Method("WakeUp", [](Rigidbody* r) { r->WakeUp(); })
      .Method("Sleep", [](Rigidbody* r) { r->Sleep(); });

  using engine::Collider;
  env.ExposeType<Collider>("Collider")
      .Property(
          "isTrigger", [](Collider* c) { return c->isTrigger; },
          [](Collider* c, bool v) { c->isTrigger = v; })
      .Property(
          "attachedRigidbody",
          [](lua_State* L) -> int {
            // Works like the 2D getter: the collider is at index 1, and the body is pushed as a
            // Component*.
            return Push(L,
                        static_cast<engine::Component*>(Arg<Collider*>(L, 1)->attachedRigidbody()));
          },
          engine::LuaSig("Rigidbody?"))
      .Property("bounds", [](Collider* c) { return c->bounds(); });
  env.ExposeType<engine::BoxCollider>("BoxCollider")
      .Property(
          "center", [](engine::BoxCollider* c) { return c->center; },
          [](engine::BoxCollider* c, Vec3 v) { c->center = v; })
      .Property(
          "size", [](engine::BoxCollider* c) { return c->size; },
          [](engine::BoxCollider* c, Vec3 v) { c->size = v; });
  env.ExposeType<engine::SphereCollider>("SphereCollider")
      .Property(
          "center", [](engine::SphereCollider* c) { return c->center; },
          [](engine::SphereCollider* c, Vec3 v) { c->center = v; })
      .Property(
          "radius", [](engine::SphereCollider* c) { return c->radius; },
          [](engine::SphereCollider* c, float v) { c->radius = v; });
  env.ExposeType<engine::CapsuleCollider>("CapsuleCollider")
      .Property(
          "radius", [](engine::CapsuleCollider* c) { return c->radius; },
          [](engine::CapsuleCollider* c, float v) { c->radius = v; })
      .Property(
          "height", [](engine::CapsuleCollider* c) { return c->height; },
          [](engine::CapsuleCollider* c, float v) { c->height = v; });
  env.ExposeType<engine::MeshCollider>("MeshCollider")
      .Property(
          "convex", [](engine::MeshCollider* c) { return c->convex; },
          [](engine::MeshCollider* c, bool v) { c->convex = v; })
      .Property(
          "sharedMesh",
          [](lua_State* L) -> int { return Push(L, Arg<engine::MeshCollider*>(L, 1)->sharedMesh); },
          [](lua_State* L) -> int {
            // In a stack-based setter the object is at index 1 and the new value at index 2. The
            // mesh is read as a shared_ptr and not a raw pointer, which matches how meshes are
            // owned. An assignment has no result, hence the 0.
            Arg<engine::MeshCollider*>(L, 1)->sharedMesh = Arg<std::shared_ptr<engine::Mesh>>(L, 2);
            return 0;
          },
          engine::LuaSig("Mesh?"));
  env.ExposeType<engine::SpringJoint>("SpringJoint")
      .Property(
          "spring", [](engine::SpringJoint* j) { return j->spring; },
          [](engine::SpringJoint* j, float v) { j->spring = v; })
      .Property(
          "damper", [](engine::SpringJoint* j) { return j->damper; },
          [](engine::SpringJoint* j, float v) { j->damper = v; });
}

// Wraps C++ helpers that report through an out pointer. Scripts cannot pass one, so the pointer is
// left out of the script's argument list and the hit comes back as a second result.
// api_qz_utils.cpp also adds to QZUtils, so a new name here must not be used there.
void InstallHelpers(engine::LuaEnv& env) {
  namespace G = ::mossbay::GameUtils;
  namespace Q = ::mossbay::QZUtils;
  env.Expose("QZUtils")
      // (screenPoint, object, camera?, rayCastAll?) -> hit?, hit record.
      .Function(
          "IsScreenPointHitGameObject",
          [](lua_State* L) -> int {
            engine::RaycastHit hit;
            // An absent camera and an explicit nil are treated alike, and the main camera is
            // looked up at the time of the call. A script can thus pass nil for the camera to
            // reach rayCastAll at position 4.
            bool yes = Q::IsScreenPointHitGameObject(
                Arg<Vec3>(L, 1), Arg<SceneObject*>(L, 2),
                lua_isnoneornil(L, 3) ? engine::Camera::Main() : Arg<engine::Camera*>(L, 3), &hit,
                Opt<bool>(L, 4, false));
            lua_pushboolean(L, yes);
            PushHit(L, hit);
            return 2;
          },
          engine::LuaSig("(screenPoint: Vec3, object?: SceneObject, camera?: Camera, "
                         "rayCastAll?: boolean) -> boolean, RaycastHit?"))
      .Function(
          "IsWorldPointHitGameObject",
          [](lua_State* L) -> int {
            engine::RaycastHit hit;
            // Same arguments, camera fallback and pair of results as the screen-point test above;
            // only the first argument differs, being a point in the world.
            bool yes = Q::IsWorldPointHitGameObject(
                Arg<Vec3>(L, 1), Arg<SceneObject*>(L, 2),
                lua_isnoneornil(L, 3) ? engine::Camera::Main() : Arg<engine::Camera*>(L, 3), &hit,
                Opt<bool>(L, 4, false));
            lua_pushboolean(L, yes);
            PushHit(L, hit);
            return 2;
          },
          engine::LuaSig("(worldPoint: Vec3, object?: SceneObject, camera?: Camera, "
                         "rayCastAll?: boolean) -> boolean, RaycastHit?"))
      .Function(
          "ScreenPointRaycastClosestPoint",
          [](lua_State* L) -> int {
            engine::RaycastHit hit;
            // Script and C++ positions differ: the mask is the script's second argument but the
            // helper's third, after the out pointer. The distance falls back to the largest float.
            // A missing camera is passed on as null, not replaced by the main camera as in the two
            // tests above.
            bool yes = Q::ScreenPointRaycastClosestPoint(
                Arg<Vec3>(L, 1), &hit, Arg<int>(L, 2),
                Opt<float>(L, 3, std::numeric_limits<float>::max()),
                Opt<engine::Camera*>(L, 4, nullptr));
            lua_pushboolean(L, yes);
            PushHit(L, hit);
            return 2;
          },
          engine::LuaSig("(screenPoint: Vec3, layerMask: integer, distance?: number, "
                         "camera?: Camera) -> boolean, RaycastHit?"))
      .Function(
          "CombineMeshCollidersToTarget",
          [](lua_State* L) -> int {
            // destroyRigidbody falls back to true, so a script that wants to keep the rigidbody
            // has to pass false explicitly.
            return Push(L, static_cast<engine::Component*>(Q::CombineMeshCollidersToTarget(
                               Arg<SceneObject*>(L, 1), Opt<bool>(L, 2, true))));
          },
          engine::LuaSig("(target?: SceneObject, destroyRigidbody?: boolean) -> MeshCollider?"));
  env.Expose("GameUtils")
      .Function(
          "GetBoxColliderSize",
          [](lua_State* L) -> int {
            // The try covers reading the arguments and pushing the result as well as the helper
            // itself. A std::runtime_error from any of them is raised again as an argument error
            // with the same text; exceptions of unrelated types pass through.
            try {
              return Push(L, G::GetBoxColliderSize(Arg<SceneObject*>(L, 1), Opt<bool>(L, 2, false),
                                                   Opt<bool>(L, 3, false)));
            } catch (const std::runtime_error& e) {
              throw engine::LuaArgError(e.what());
            }
          },
          engine::LuaSig("(go?: SceneObject, mulScale?: boolean, is2D?: boolean) -> Vec3"))
      // (target, toRay | worldPoint, camera?) or (target, toRay, mask, distance?, camera?).
      .Function(
          "RayCastHit2D",
          [](lua_State* L) -> int {
            // One script name serves three C++ overloads, told apart by the Lua types of arguments
            // 3 and 2, in that order. The target is read first because all three need it.
            auto* target = Arg<SceneObject*>(L, 1);
            // lua_type is used because lua_isstring would accept numbers too. A text here is the
            // mask, so (target, toRay, mask) runs with distance 1000 and a null camera. This form
            // reads argument 2 as an object, so a mask cannot be combined with a world point.
            if (lua_type(L, 3) == LUA_TSTRING) {
              return Push(
                  L, G::RayCastHit2D(target, Arg<SceneObject*>(L, 2), Arg<std::string>(L, 3),
                                     Opt<float>(L, 4, 1000), Opt<engine::Camera*>(L, 5, nullptr)));
            }
            // Without a mask, position 3 is the camera; in the mask form above it is position 5.
            auto* camera = Opt<engine::Camera*>(L, 3, nullptr);
            // A table as the second argument is read as a world point. Anything else, nil
            // included, goes to the object overload below.
            if (lua_istable(L, 2)) return Push(L, G::RayCastHit2D(target, Arg<Vec3>(L, 2), camera));
            return Push(L, G::RayCastHit2D(target, Arg<SceneObject*>(L, 2), camera));
          },
          engine::LuaSig("(target?: SceneObject, toRay?: SceneObject|Vec3, "
                         "maskOrCamera?: string|Camera, distance?: number, camera?: Camera) "
                         "-> boolean"))
      .Function(
          "UtilRaycastHitBest2D",
          [](lua_State* L) -> int {
            // Every argument but viewTo has a fallback: an empty list, a width and height of 100,
            // and true for ignoreToRay.
            return Push(L, G::UtilRaycastHitBest2D(Opt<std::vector<SceneObject*>>(L, 1, {}),
                                                   Arg<SceneObject*>(L, 2), Opt<float>(L, 3, 100),
                                                   Opt<float>(L, 4, 100), Opt<bool>(L, 5, true)));
          },
          engine::LuaSig("(list?: SceneObject[], viewTo?: SceneObject, width?: number, "
                         "height?: number, ignoreToRay?: boolean) -> SceneObject?"))
      .Function(
          "IsScreenPointHitGameObject2D",
          [](lua_State* L) -> int {
            engine::RaycastHit2D hit;
            // Differs from the 3D test in QZUtils in its camera: a missing one is passed as null
            // and left to the helper. The result is again a pair, the flag and then the table or
            // nil from PushHit2D.
            bool yes = G::IsScreenPointHitGameObject2D(Arg<Vec3>(L, 1), Arg<SceneObject*>(L, 2),
                                                       Opt<engine::Camera*>(L, 3, nullptr), &hit,
                                                       Opt<bool>(L, 4, false));
            lua_pushboolean(L, yes);
            PushHit2D(L, hit);
            return 2;
          },
          engine::LuaSig("(screenPoint: Vec3, go?: SceneObject, camera?: Camera, "
                         "rayCastAll?: boolean) -> boolean, RaycastHit2D?"))
      .Function(
          "GetCurrentMousePosition",
          [](lua_State* L) -> int {
            return Push(L, G::GetCurrentMousePosition(Opt<engine::Transform*>(L, 1, nullptr)));
          },
          engine::LuaSig("(rect?: Transform) -> Vec3"));
}

}  // namespace

// The only function here visible outside the file. The three installers register under separate
// names and none reads what another has registered.
void InstallPhysics(engine::LuaEnv& env) {
  InstallPhysics2D(env);
  InstallPhysics3D(env);
  InstallHelpers(env);
}

}  // namespace mossbay::script_api
