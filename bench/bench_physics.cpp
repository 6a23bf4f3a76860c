// 1,000 dynamic bodies falling into a pile, in 2D and in 3D: the engine's fixed step (transform
// sync, stepping, write-back and hook dispatch, with every tenth body listening for contacts)
// against stepping the same Box2D and Bullet worlds directly, with nothing around them.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/physics3d/collider.h"
#include "engine/physics3d/physics3d.h"
#include "engine/physics3d/rigidbody.h"
#include "ratio_reporter.h"

namespace {

constexpr int kBodies = 1000;
// At 0.02 s a step, 150 steps simulate 3 seconds, and that whole run counts as one iteration.
constexpr int kSteps = 150;
constexpr float kDt = 0.02f;
constexpr float kHalf = 0.25f;  // half size of each box

// Where body i starts: a loose column of rows above the ground, ten to a row.
engine::Vec3 Start(int i) {
  // The integer division i / 10 gives the row. Body 0 starts at (-3.6, 1, 0) and body 10 at (-3.4,
  // 1.7, 0.3), since odd rows shift by 0.2. Spacings of 0.8 across and 0.7 up exceed the 0.5 box,
  // so no two bodies overlap at the start.
  return {(i % 10) * 0.8f - 3.6f + (i / 10 % 2) * 0.2f, 1.f + (i / 10) * 0.7f, (i % 3) * 0.3f};
}

// The stepping is timed by this thread's CPU clock: the machines are shared, and wall time
// there also measures the neighbours. Setup and teardown stay outside.
double ThreadSeconds() {
  timespec ts;
  // This clock counts only the calling thread, so work that a step handed to another thread would
  // be missing from the result.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Reports the time of all kSteps calls together, not of one. SetIterationTime takes effect only
// for benchmarks registered with UseManualTime, and it must be called once in each iteration.
template <class Step>
void Timed(benchmark::State& state, Step&& step) {
  double t0 = ThreadSeconds();
  for (int s = 0; s < kSteps; ++s) step();
  state.SetIterationTime(ThreadSeconds() - t0);
}

// Overrides the 2D and the 3D hooks alike, so both scenes can attach the same listener. The
// handlers do next to nothing, which leaves the cost of dispatch as what is measured.
class Counter : public engine::Behaviour {
 public:
  int contacts = 0;
  void OnCollisionEnter2D(const engine::Collision&) override { ++contacts; }
  void OnCollisionStay2D(const engine::Collision&) override { ++contacts; }
  void OnCollisionEnter(const engine::Collision&) override { ++contacts; }
  void OnCollisionStay(const engine::Collision&) override { ++contacts; }
};

// Runs at the start of every iteration, so the previous scene is torn down before the next is
// built. The physics types are registered again after each reset and Init, before any collider is
// added.
void FreshEngine() {
  engine::Engine::Shutdown();
  engine::StaticReset::RunAll();
  engine::Log::SetEnabled(false);
  engine::Engine::Init();
  engine::RegisterPhysics2DTypes();
  engine::RegisterPhysics3DTypes();
}

void Build2D() {
  FreshEngine();
  auto* ground = engine::SceneObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  // The size is the full extent: centred at y -0.5 and 1 high, the ground has its top at y 0. The
  // bare world's SetAsBox(6, 0.5) describes the same box in half extents.
  ground->AddComponent<engine::BoxCollider2D>()->size = {12, 1};
  for (int i = 0; i < kBodies; ++i) {
    auto* o = engine::SceneObject::Create("Box");
    o->transform()->SetPosition(Start(i));
    o->AddComponent<engine::BoxCollider2D>()->size = {2 * kHalf, 2 * kHalf};
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    // Box2D's own default angular damping is 0, so this keeps the engine's bodies turning like
    // those of the bare world.
    rb->angularDrag = 0;
    // Picks bodies 0, 10, 20 and so on, the first of each row: 100 listeners among 1,000 bodies.
    if (i % 10 == 0) o->AddComponent<Counter>();
  }
  // Called before the clock starts, so this first sync of the new bodies stays out of the timed
  // steps.
  engine::Physics2D::SyncTransforms();
}

void Build3D() {
  FreshEngine();
  auto* ground = engine::SceneObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->size = {12, 1, 12};
  for (int i = 0; i < kBodies; ++i) {
    auto* o = engine::SceneObject::Create("Box");
    o->transform()->SetPosition(Start(i));
    o->AddComponent<engine::BoxCollider>()->size = engine::Vec3(2 * kHalf);
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->angularDrag = 0;
    if (i % 10 == 0) o->AddComponent<Counter>();
  }
  engine::Physics::SyncTransforms();
}

void BM_EngineFixedStep2D(benchmark::State& state) {
  for (auto _ : state) {
    Build2D();
    Timed(state, [] { engine::Physics2D::Simulate(kDt); });
  }
  // Removes the last scene only; the earlier ones went when the next build began.
  engine::Engine::Shutdown();
}

void BM_BareBox2D(benchmark::State& state) {
  for (auto _ : state) {
    auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    b2BodyDef groundDef;
    groundDef.position.Set(0, -0.5f);
    b2PolygonShape groundShape;
    groundShape.SetAsBox(6, 0.5f);
    b2FixtureDef gf;
    gf.shape = &groundShape;
    gf.friction = 0.4f;
    world->CreateBody(&groundDef)->CreateFixture(&gf);
    // CreateFixture clones the shape it is given, so one box on the stack can serve all the
    // bodies.
    b2PolygonShape box;
    box.SetAsBox(kHalf, kHalf);
    for (int i = 0; i < kBodies; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(Start(i).x, Start(i).y);
      b2FixtureDef f;
      f.shape = &box;
      // The area is 4 x 0.25 x 0.25 = 0.25, so the density comes to 4 and the mass to 1, the mass
      // given to the Bullet bodies too.
      f.density = 1 / (4 * kHalf * kHalf);  // mass 1
      f.friction = 0.4f;
      world->CreateBody(&def)->CreateFixture(&f);
    }
    Timed(state, [&] { world->Step(kDt, 8, 3); });
  }
}

void BM_EngineFixedStep3D(benchmark::State& state) {
  for (auto _ : state) {
    Build3D();
    Timed(state, [] { engine::Physics::Simulate(kDt); });
  }
  engine::Engine::Shutdown();
}

void BM_BareBullet(benchmark::State& state) {
  for (auto _ : state) {
    // The world keeps pointers to these four objects, so they are declared before it and destroyed
    // after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    btBoxShape groundShape(btVector3(6, 0.5f, 6));
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    // Bullet multiplies the frictions of two touching objects, so 0.6 on each side acts as 0.36.
    // Box2D takes the square root of the product, so its 0.4 stays 0.4.
    ground.setFriction(0.6f);
    world.addCollisionObject(&ground);
    btBoxShape box(btVector3(kHalf, kHalf, kHalf));
    btVector3 inertia;
    box.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box, inertia);
      auto b = std::make_unique<btRigidBody>(info);
      engine::Vec3 p = Start(i);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      b->setFriction(0.6f);
      world.addRigidBody(b.get());
      bodies.push_back(std::move(b));
    }
    // With 0 substeps Bullet advances once by exactly kDt. Its default would cut time into steps
    // of 1/60 s, so that some calls would step twice and others once.
    Timed(state, [&] { world.stepSimulation(kDt, 0); });
    // The bodies and the ground are declared after the world and so are destroyed before it; they
    // have to leave it first, or it would be left with dangling pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
}

// Two iterations in nine repetitions build 18 fresh scenes. These settings become part of the
// benchmark's name, which main spells out in full.
BENCHMARK(BM_EngineFixedStep2D)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(9)
    ->UseManualTime();
BENCHMARK(BM_BareBox2D)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(9)
    ->UseManualTime();
BENCHMARK(BM_EngineFixedStep3D)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(9)
    ->UseManualTime();
BENCHMARK(BM_BareBullet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(9)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered ones with their suffixes: a change to Iterations,
  // Repetitions or UseManualTime above has to be repeated here.
  return benchsupport::RunWithRatios(
      argc, argv,
      {{"BM_EngineFixedStep2D/iterations:2/repeats:9/manual_time",
        "BM_BareBox2D/iterations:2/repeats:9/manual_time",
        "engine fixed step / bare Box2D, 1,000 bodies into a pile", 1.15},
       {"BM_EngineFixedStep3D/iterations:2/repeats:9/manual_time",
        "BM_BareBullet/iterations:2/repeats:9/manual_time",
        "engine fixed step / bare Bullet, 1,000 bodies into a pile", 1.15}});
}
