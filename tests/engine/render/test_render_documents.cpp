/*
 * Builds scene objects from JSON and checks them by their fields, by rendered pixels and through a
 * copy, then checks the error for a field that does not exist. The fixture's resolver stands
 * between document and assets: BuildDocument gets it as an argument, and it turns the asset path
 * in a sprite field into an object held in memory.
 */
#include <gtest/gtest.h>

#include "engine/core/document.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using engine::Camera;
using engine::SpriteRenderer;
using render_test::Near;

class RenderDocuments : public render_test::RenderTest {
 public:
  std::shared_ptr<engine::Texture> red = render_test::SolidTexture(8, 8, {255, 0, 0, 255});
  // Path and requested type must both match, otherwise the result is null. A sprite request makes
  // a new Sprite around the shared red texture, so two requests give two different sprites. The
  // lambda captures the fixture, so it must not outlive it.
  engine::AssetResolver resolver = [this](std::string_view path, std::type_index type) {
    std::shared_ptr<engine::Object> out;
    if (path == "red.png" && type == typeid(engine::Texture)) out = red;
    if (path == "red.asset" && type == typeid(engine::Sprite)) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->texture = red;
      sprite->rect = {0, 0, 8, 8};
      sprite->pixelsPerUnit = 16;
      sprite->SetPath("red.asset");
      out = sprite;
    }
    return out;
  };
};

// A scene document carries a camera and a sprite renderer with their fields; the built scene
// renders, and an Instantiate copy keeps every serialized field.
TEST_F(RenderDocuments, CameraAndSpriteFromADocumentRenderAndCopy) {
  const auto doc = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Eye", "tag": "Main",
     "transform": {"type": "Transform", "position": [0, 0, -10]},
     "components": [{"id": 2, "type": "Camera", "fields": {
        "orthographic": true, "orthographicSize": 1, "depth": 2, "cullingMask": -1,
        "clearFlags": 0, "backgroundColor": [0, 0, 1, 1], "rect": [0, 0, 1, 1]}}]},
    {"id": 3, "name": "Ball", "layer": 4,
     "transform": {"type": "Transform", "position": [0.5, 0, 0]},
     "components": [{"id": 4, "type": "SpriteRenderer", "fields": {
        "sprite": {"asset": "red.asset"}, "color": [1, 1, 1, 1], "flipX": true,
        "sortingLayerName": "Default", "sortingOrder": 7}}]}]})");
  std::vector<engine::SceneObject*> roots;
  std::string error;
  ASSERT_TRUE(engine::BuildDocument(doc, "scene.json", resolver, {}, &roots, &error)) << error;
  ASSERT_EQ(roots.size(), 2u);
  Camera* cam = Camera::Main();
  ASSERT_TRUE(cam);
  EXPECT_TRUE(cam->orthographic);
  EXPECT_FLOAT_EQ(cam->depth, 2);
  auto shot = Frame();
  EXPECT_TRUE(Near(shot->GetPixel(2, 2), {0, 0, 255, 255}));
  // The view is 2 units over 32 pixels, so x = 0.5 lands at 16 + 0.5 * 16 = 24. The sprite is 8
  // pixels wide and centred there, covering columns 20 to 27 and rows 12 to 19.
  EXPECT_TRUE(Near(shot->GetPixel(22, 16), {255, 0, 0, 255}));

  auto* copy = engine::Instantiate(roots[1]);
  auto* r = copy->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(r);
  // The copy must refer to the very same sprite; cloning it or resolving the path again would give
  // another object and fail here.
  EXPECT_EQ(r->sprite(), roots[1]->GetComponent<SpriteRenderer>()->sprite());
  EXPECT_TRUE(r->flipX());
  EXPECT_EQ(r->sortingOrder(), 7);
  // The document names no material, so the shared default is expected.
  EXPECT_EQ(r->material(), engine::Material::DefaultSprite());
}

// A field the render types do not have is an error naming the document and the place.
TEST_F(RenderDocuments, UnknownFieldIsAnError) {
  const auto doc = nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Eye",
    "components": [{"id": 2, "type": "LineRenderer", "fields": {"thickness": 2}}]}]})");
  std::vector<engine::SceneObject*> roots;
  std::string error;
  EXPECT_FALSE(engine::BuildDocument(doc, "bad.json", resolver, {}, &roots, &error));
  // Both the document's name and the field's must appear, so that the message leads to the faulty
  // entry.
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("thickness"), std::string::npos) << error;
}

}  // namespace
