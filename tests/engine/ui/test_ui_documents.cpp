/*
 * Builds UI trees from JSON documents and checks that fields, references and drawing come out
 * right, and that broken or extreme input is handled. Each test parses a document, hands it to
 * BuildDocument together with the fixture's asset resolver, then finds the built objects by name
 * and inspects their components. The first test goes on to draw the tree, copy it and save the
 * copy. The second expects one document to be refused and another to be built and drawn despite
 * its values.
 */
#include <gtest/gtest.h>

#include "engine/core/document.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::LooksLike;

class UiDocuments : public ui_test::UiRenderTest {
 public:
  std::shared_ptr<engine::Texture> red = render_test::SolidTexture(2, 2, {255, 0, 0, 255});
  // Knows a single asset, and only when it is asked for as a sprite; other requests get a null
  // pointer. Each request makes a new sprite, but all of them share the `red` texture.
  engine::AssetResolver resolver = [this](std::string_view path, std::type_index type) {
    std::shared_ptr<engine::Object> out;
    if (path == "red.asset" && type == typeid(engine::Sprite)) {
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->texture = red;
      sprite->rect = {0, 0, 2, 2};
      out = sprite;
    }
    return out;
  };
};

// A template carries a canvas with its scaler, UI transforms and widgets wired to each other;
// the built tree draws, and an Instantiate copy keeps the fields and the references.
TEST_F(UiDocuments, CanvasAndWidgetsFromATemplate) {
  // Objects and components take ids from one set of numbers: 3 and 6 are components, 5 is an
  // object. References may point forward, as those to 5 and 6 do. List has a toggle group of its
  // own, so finding Holder's group on the toggle shows that the reference decides and not the
  // nearest parent.
  const auto doc = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "Canvas", "transform": {"type": "UiTransform"},
     "components": [{"type": "Canvas", "fields": {"renderMode": 0, "sortingOrder": 3}},
                    {"type": "CanvasScaler", "fields": {"uiScaleMode": 1,
                       "referenceResolution": [8, 8], "matchWidthOrHeight": 0}},
                    {"type": "GraphicRaycaster"}]},
    {"id": 2, "name": "Panel", "parent": 1,
     "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5],
                   "sizeDelta": [0, 0], "pivot": [0.5, 0.5]},
     "components": [{"id": 3, "type": "Image", "fields": {"sprite": {"asset": "red.asset"},
                       "type": 2, "color": [1, 1, 1, 1]}},
                    {"type": "Button", "fields": {"targetGraphic": {"ref": 3}}}]},
    {"id": 4, "name": "List", "parent": 1,
     "transform": {"type": "UiTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 1],
                   "sizeDelta": [0, 0]},
     "components": [{"type": "ScrollView", "fields": {"content": {"ref": 5},
                       "vertical": false, "movementType": 2}},
                    {"type": "RectMask"}, {"type": "ToggleGroup", "fields": {"allowSwitchOff": true}}]},
    {"id": 5, "name": "Content", "parent": 4,
     "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                   "pivot": [0, 0.5], "sizeDelta": [32, 0]},
     "components": [{"type": "Text", "fields": {"text": "hi", "fontSize": 12, "alignment": 4,
                       "bestFit": true, "minSize": 4, "maxSize": 20}},
                    {"type": "Toggle", "fields": {"group": {"ref": 6}, "isOn": true}}]},
    {"id": 7, "name": "Holder", "parent": 1, "transform": {"type": "UiTransform"},
     "components": [{"id": 6, "type": "ToggleGroup"}]}]})");
  std::vector<engine::SceneObject*> roots;
  std::string error;
  ASSERT_TRUE(engine::BuildDocument(doc, "ui.template", resolver, {}, &roots, &error)) << error;
  ASSERT_EQ(roots.size(), 1u);
  auto* button = engine::SceneObject::Find("Panel")->GetComponent<engine::Button>();
  ASSERT_TRUE(button && button->targetGraphic);
  auto* list = engine::SceneObject::Find("List")->GetComponent<engine::ScrollView>();
  ASSERT_TRUE(list->content);
  EXPECT_EQ(list->movementType, engine::MovementType::Clamped);
  auto* toggle = engine::SceneObject::Find("Content")->GetComponent<engine::Toggle>();
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(toggle->group(),
            engine::SceneObject::Find("Holder")->GetComponent<engine::ToggleGroup>());
  // A 16 x 16 screen against an 8 x 8 reference: the canvas doubles; the tiled red panel fills
  // the lower half.
  auto shot = Frame();
  EXPECT_FLOAT_EQ(roots[0]->GetComponent<engine::Canvas>()->scaleFactor(), 2);
  std::vector<std::string> rows(16, "????????????????");
  // Rows count from the top, so a panel anchored from 0 to 0.5 of the height fills rows 8 to 15.
  for (int r = 8; r < 16; ++r) rows[r] = "RRRRRRRRRRRRRRRR";
  EXPECT_TRUE(LooksLike(*shot, rows));

  // From here on two objects are called Panel, so the copy's parts are looked up by path from its
  // own transform and not by a search through the scene.
  auto* copy = engine::Instantiate(roots[0]);
  auto* copiedButton =
      copy->transform()->Find("Panel")->sceneObject()->GetComponent<engine::Button>();
  ASSERT_TRUE(copiedButton);
  // The copied reference has to lead to the image inside the copy; one still aimed at the original
  // would tint the wrong panel.
  EXPECT_EQ(copiedButton->targetGraphic.get(),
            copy->transform()->Find("Panel")->sceneObject()->GetComponent<engine::Image>());
  auto* copiedText =
      copy->transform()->Find("List/Content")->sceneObject()->GetComponent<engine::UiText>();
  EXPECT_EQ(copiedText->text(), "hi");
  EXPECT_TRUE(copiedText->bestFit());
  auto saved = engine::SaveTree(copy);
  // Entry 0 is the canvas and entry 1 the panel. JSON numbers compare by value, so 1 also matches
  // 1.0.
  EXPECT_EQ(saved["objects"][1]["transform"]["anchorMax"], nlohmann::json::parse("[1, 0.5]"));
}

// Unknown fields are errors naming the place; bad values are kept from doing harm.
TEST_F(UiDocuments, BadDocuments) {
  std::string error;
  // `fillAmout` has to stay as it is: spelled like the real field, the document would be valid and
  // the build would succeed.
  const auto unknown = nlohmann::json::parse(R"({"objects": [{"name": "C",
      "transform": {"type": "UiTransform"},
      "components": [{"type": "Image", "fields": {"fillAmout": 0.5}}]}]})");
  EXPECT_FALSE(engine::BuildDocument(unknown, "bad.template", resolver, {}, nullptr, &error));
  EXPECT_NE(error.find("fillAmout"), std::string::npos) << error;

  // The field names are valid here but the values are extreme or contradictory, such as a minimum
  // size of 900 with a maximum of -1. The build has to succeed and drawing has to cope.
  const auto wild = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "name": "C", "transform": {"type": "UiTransform"},
     "components": [{"type": "Canvas", "fields": {"renderMode": 9, "planeDistance": -5}}]},
    {"name": "Tiles", "parent": 1,
     "transform": {"type": "UiTransform", "sizeDelta": [1e30, -1e30]},
     "components": [{"type": "Image", "fields": {"sprite": {"asset": "red.asset"}, "type": 2,
                       "fillMethod": 7, "fillAmount": 1e38}},
                    {"type": "AlphaGroup", "fields": {"alpha": -3}}]},
    {"name": "Text", "parent": 1, "transform": {"type": "UiTransform"},
     "components": [{"type": "Text", "fields": {"text": "x", "fontSize": -4, "minSize": 900,
                       "maxSize": -1, "alignment": 77, "lineSpacing": 1e38}}]}]})");
  ASSERT_TRUE(engine::BuildDocument(wild, "wild.template", resolver, {}, nullptr, &error)) << error;
  Frame();
  Frame();
  auto* tiles = engine::SceneObject::Find("Tiles")->GetComponent<engine::Image>();
  // Tiling a 2 x 2 sprite along a side of 1e30 would need more vertices than memory can hold, so
  // the tile count is capped, at four vertices a tile.
  EXPECT_LE(tiles->mesh().vertices.size(), 4u * engine::Image::kMaxTiles);
  EXPECT_LE(engine::SceneObject::Find("Text")->GetComponent<engine::UiText>()->usedFontSize(),
            engine::GlyphAtlas::kMaxSize);
}

}  // namespace
