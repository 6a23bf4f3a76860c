#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Camera;
using engine::Color32;
using engine::SceneObject;
using engine::Vec3;
using render_test::Near;
using render_test::SolidTexture;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

class Cameras : public render_test::RenderTest {
 public:
  engine::SpriteRenderer* Square(Color32 c, Vec3 at, float units = 0.5f) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->texture = SolidTexture(1, 1, c);
    sprite->rect = {0, 0, 1, 1};
    sprite->pixelsPerUnit = 1 / units;
    auto* o = SceneObject::Create("Square");
    o->transform()->SetPosition(at);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(sprite);
    return r;
  }
};

void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// World to screen and back lands where it started, for both projections, a turned and moved
// camera and a viewport rectangle; rays start on the near plane and pass through the point.
TEST_F(Cameras, ScreenWorldRoundTripsForBothProjections) {
  engine::Screen::SetSize(320, 200);
  auto* cam = OrthoCamera();
  cam->transform()->SetPosition({1, 2, -10});
  cam->transform()->SetEulerAngles({10, 30, 5});
  cam->rect = {0.25f, 0.1f, 0.5f, 0.8f};
  const std::vector<Vec3> points = {{0, 0, 0}, {1.5f, -2, 3}, {-4, 0.5f, 20}};
  for (bool ortho : {true, false}) {
    cam->orthographic = ortho;
    cam->orthographicSize = 3;
    for (Vec3 p : points) {
      const Vec3 s = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(s), p);
      const Vec3 v = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(v), p);
      ExpectNear(cam->ViewportToScreenPoint(v), s);
      ExpectNear(cam->ScreenToViewportPoint(s), v);
      const engine::Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClip, 1e-3f);
      const Vec3 toPoint = p - ray.origin;
      EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0, 1e-3f * glm::length(toPoint));
      EXPECT_GT(glm::dot(toPoint, ray.direction), 0);
    }
  }
}

// Exact conversions of the unturned cameras: the centre of the view, its corners, and the
// distance in front of the camera as z.
TEST_F(Cameras, ConversionsOfAnUnturnedCamera) {
  engine::Screen::SetSize(200, 100);
  auto* cam = OrthoCamera();
  cam->orthographicSize = 5;  // 10 units high, 20 wide
  ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {100, 50, 10});
  ExpectNear(cam->WorldToScreenPoint({10, 5, 2}), {200, 100, 12});
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {-10, -5, 0});
  EXPECT_FLOAT_EQ(cam->aspect(), 2);
  cam->orthographic = false;
  cam->fieldOfView = 90;  // at distance d the view is 2d high
  ExpectNear(cam->WorldToViewportPoint({0, 10, 0}), {0.5f, 1, 10});
  ExpectNear(cam->ViewportToWorldPoint({1, 0, 4}), {8, -4, -6});
  const engine::Ray ray = cam->ScreenPointToRay({100, 50, 0});
  ExpectNear(ray.direction, {0, 0, 1});
}

// Two cameras by depth: the higher one draws last; clearing only depth keeps what the lower
// one drew; its viewport rectangle confines its clear.
TEST_F(Cameras, TwoCamerasByDepthAndViewportRect) {
  auto* back = OrthoCamera({0, 0, 1, 1}, 0, "Back");
  auto* front = OrthoCamera({0, 1, 0, 1}, 1, "Front");
  front->rect = {0.5f, 0, 0.5f, 1};  // right half of the screen
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(4, 16), kBlue));
  EXPECT_TRUE(Near(shot->GetPixel(28, 16), kGreen));

  front->depth = -1;  // now drawn first, then covered
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(28, 16), kBlue));

  front->depth = 1;
  front->rect = {0, 0, 1, 1};
  front->clearFlags = engine::ClearFlags::DepthOnly;
  front->cullingMask = 1 << 3;
  back->cullingMask = 1 << 0;
  Square(kRed, {-0.5f, 0, 0})->sceneObject()->SetLayer(3);  // only the front camera sees it
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(8, 16), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(24, 16), kBlue));
}

// A camera with a target texture renders there and not on the screen; that render texture then
// draws as a sprite's material texture; Render() renders a disabled camera once.
TEST_F(Cameras, TargetTextureUsedAsATextureAndRenderOnce) {
  auto target = engine::RenderTexture::Create(8, 8);
  ASSERT_TRUE(target);
  target->SetFilter(engine::TextureFilter::Point);
  auto* offscreen = OrthoCamera({1, 0, 0, 1}, 0, "Offscreen");
  offscreen->targetTexture = target;
  offscreen->cullingMask = 0;
  auto* screen = OrthoCamera({0, 0, 1, 1}, 1, "Screen");
  screen->cullingMask = 1 << 1;

  auto material = engine::Material::CopyOf(*engine::Material::DefaultSprite());
  material->SetShader(engine::Shaders::kUnlitTexture);
  material->SetTexture("_MainTex", target);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  mesh->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
  auto* quad = SceneObject::Create("Quad");
  quad->SetLayer(1);
  auto* mr = quad->AddComponent<engine::MeshRenderer>();
  mr->SetMesh(mesh);
  mr->SetMaterial(material);

  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), kRed));  // the target's red through the quad
  EXPECT_TRUE(Near(shot->GetPixel(2, 2), kBlue));

  offscreen->backgroundColor = {0, 1, 0, 1};
  offscreen->SetEnabled(false);
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), kRed));  // disabled: the target keeps its red
  offscreen->Render();
  shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), kGreen));
}

// The main camera is the first enabled camera tagged main.
TEST_F(Cameras, MainCameraIsTheFirstEnabledTaggedMain) {
  EXPECT_EQ(Camera::Main(), nullptr);
  auto* untagged = OrthoCamera();
  auto* first = OrthoCamera();
  auto* second = OrthoCamera();
  first->sceneObject()->SetTag(Camera::kMainTag);
  second->sceneObject()->SetTag(Camera::kMainTag);
  EXPECT_EQ(Camera::Main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), second);
  engine::DestroyNow(second->sceneObject());
  EXPECT_EQ(Camera::Main(), nullptr);
  (void)untagged;
}

// Camera hooks: behaviours on a drawn renderer's object hear OnBeforeRender once per camera (an
// override inherited from a base included), those on the camera's object OnAfterRender; a
// throwing hook is logged and the frame goes on.
TEST_F(Cameras, BeforeAndAfterRenderHooks) {
  struct Listener : engine::Behaviour {
    std::vector<std::string>* calls = nullptr;
    bool fail = false;
    void OnBeforeRender(engine::Component* cam) override {
      calls->push_back("before " + cam->sceneObject()->name());
      if (fail) throw std::runtime_error("boom");
    }
    void OnAfterRender(engine::Component* cam) override {
      calls->push_back("after " + cam->sceneObject()->name());
    }
  };
  struct Inherited : Listener {};
  std::vector<std::string> calls;
  auto* a = OrthoCamera({0, 0, 0, 1}, 0, "A");
  auto* b = OrthoCamera({0, 0, 0, 1}, 1, "B");
  a->sceneObject()->AddComponent<Listener>()->calls = &calls;
  auto* sprite = Square(kRed, {0, 0, 0});
  auto* listener = sprite->sceneObject()->AddComponent<Listener>();
  listener->calls = &calls;
  listener->fail = true;
  auto* hidden = Square(kRed, {0, 0, 0});
  hidden->sceneObject()->SetLayer(2);
  hidden->sceneObject()->AddComponent<Listener>()->calls = &calls;
  Square(kRed, {0, 0, 0})->sceneObject()->AddComponent<Inherited>()->calls = &calls;
  b->cullingMask = 1;
  a->cullingMask = 1;
  auto shot = Frame();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"before A", "before A", "after A", "before B", "before B"}));
  EXPECT_TRUE(Logged("boom"));
  EXPECT_TRUE(Near(shot->GetPixel(16, 16), kRed));
}

// A hook that replaces materials, drops the camera's target texture and renders another camera
// leaves the frame drawing what the camera holds once the hooks are done; a camera rendered again
// from its own render's hooks is skipped with a log line.
TEST_F(Cameras, HooksMayChangeWhatIsAboutToBeDrawn) {
  struct Meddler : engine::Behaviour {
    engine::SpriteRenderer* other = nullptr;
    Camera* cam = nullptr;
    Camera* nested = nullptr;
    void OnBeforeRender(engine::Component*) override {
      auto m = engine::Material::CopyOf(*engine::Material::DefaultSprite());
      m->SetMainColor({0, 1, 0, 1});
      other->SetMaterial(m);
      cam->targetTexture.reset();
      nested->Render();
    }
  };
  auto* cam = OrthoCamera({0, 0, 0, 1}, 0, "Main");
  cam->targetTexture = engine::RenderTexture::Create(32, 32);
  auto* nested = OrthoCamera({0, 0, 1, 1}, -5, "Nested");
  nested->SetEnabled(false);
  nested->targetTexture = engine::RenderTexture::Create(4, 4);
  auto* first = Square({255, 255, 255, 255}, {-0.5f, 0, 0});
  auto* second = Square({255, 255, 255, 255}, {0.5f, 0, 0});
  auto* meddler = first->sceneObject()->AddComponent<Meddler>();
  meddler->other = second;
  meddler->cam = cam;
  meddler->nested = nested;
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(8, 16), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(shot->GetPixel(24, 16), kGreen));
  EXPECT_TRUE(Logged("already rendering"));
}

// A hook on a renderer found late in the list may move one found before it: the frame draws the
// moved one where the hook put it, and only there.
TEST_F(Cameras, HookOnALaterRendererMovesAnEarlierOne) {
  struct Mover : engine::Behaviour {
    engine::SpriteRenderer* other = nullptr;
    void OnBeforeRender(engine::Component*) override {
      other->transform()->SetPosition({0.5f, 0.5f, 0});
    }
  };
  OrthoCamera();
  auto* early = Square(kRed, {-0.5f, -0.5f, 0});
  auto* late = Square(kBlue, {0.5f, -0.5f, 0});
  late->sceneObject()->AddComponent<Mover>()->other = early;
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(8, 8), {0, 0, 0, 255}));  // where it was
  EXPECT_TRUE(Near(shot->GetPixel(24, 24), kRed));
  EXPECT_TRUE(Near(shot->GetPixel(24, 8), kBlue));
}

}  // namespace
