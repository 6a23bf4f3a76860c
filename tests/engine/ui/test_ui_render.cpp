/*
 * Draws small UI trees and checks what reaches the screen, from plain rectangles through sprites,
 * masks and cameras to text. A test sets up a canvas and its graphics, calls Frame() and then
 * compares the picture with a character map, or reads single pixels, ink counts or vertex lists
 * where a map would not serve. Map rows run from the top down, while positions and pixel
 * coordinates count up from the lower left, so the last row is y = 0. Meshes and text sizes are
 * read only after Frame(), since drawing brings them up to date.
 */
#include <gtest/gtest.h>

#include "engine/ui/alpha_group.h"
#include "engine/ui/ui_text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Image;
using engine::SceneObject;
using engine::Vec2;
using render_test::SolidTexture;
using ui_test::Element;
using ui_test::LooksLike;
using ui_test::Solid;
using ui_test::Ui;

// White also serves as the tint for images with a sprite, where it leaves the texture's own
// colours as they are.
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};

class UiRender : public ui_test::UiRenderTest {};

// Makes a sprite that covers the whole texture and shares ownership of it. The texture must not be
// null, because its size is read here. The border is in texels, and the default of zero means no
// border.
std::shared_ptr<engine::Sprite> SpriteOf(std::shared_ptr<engine::Texture> tex,
                                         engine::Vec4 border = engine::Vec4(0)) {
  auto s = std::make_shared<engine::Sprite>();
  s->texture = tex;
  s->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  s->border = border;
  return s;
}

// The overlay draws over the camera's picture in hierarchy order: a red panel with a two-pixel
// margin, a green square at its lower left and a blue one above it drawn later.
TEST_F(UiRender, OverlayDrawsTheTreeInOrderOverTheCamera) {
  OrthoCamera();
  auto* canvas = ui_test::OverlayCanvas();
  // Stretched anchors with a size of -4 give 16 - 4 = 12 pixels, and the centred pivot splits the
  // rest into two on each side.
  auto* panel = Solid(canvas->sceneObject(), kRed, {0, 0}, {1, 1}, {-4, -4}, {0, 0}, {0.5f, 0.5f});
  // Offsets count from the panel's corner at (2, 2), so green covers 3 to 6 and blue 5 to 8 on
  // both axes. Where they meet, the later sibling, blue, wins.
  Solid(panel->sceneObject(), kGreen, {0, 0}, {0, 0}, {4, 4}, {1, 1});
  Solid(panel->sceneObject(), kBlue, {0, 0}, {0, 0}, {4, 4}, {3, 3});
  EXPECT_TRUE(LooksLike(*Frame(), {
                                      "................",
                                      "................",
                                      "..RRRRRRRRRRRR..",
                                      "..RRRRRRRRRRRR..",
                                      "..RRRRRRRRRRRR..",
                                      "..RRRRRRRRRRRR..",
                                      "..RRRRRRRRRRRR..",
                                      "..RRRBBBBRRRRR..",
                                      "..RRRBBBBRRRRR..",
                                      "..RGGBBBBRRRRR..",
                                      "..RGGBBBBRRRRR..",
                                      "..RGGGGRRRRRRR..",
                                      "..RGGGGRRRRRRR..",
                                      "..RRRRRRRRRRRR..",
                                      "................",
                                      "................",
                                  }));
}

// Sliced keeps a one-pixel white border around a stretched blue centre; without the centre only
// the border draws. Tiled repeats a two-pixel checker, cutting the last cells.
TEST_F(UiRender, SlicedAndTiledImages) {
  auto frame = SolidTexture(4, 4, {0, 0, 255, 255});
  // Paints the four edges of the blue texture white in one pass. Corners are written twice with
  // the same colour, which does no harm.
  for (int i = 0; i < 4; ++i)
    for (Vec2 p : {Vec2(i, 0), Vec2(i, 3), Vec2(0, i), Vec2(3, i)})
      frame->SetPixel(static_cast<int>(p.x), static_cast<int>(p.y), {255, 255, 255, 255});
  // Red at (0, 0) and (1, 1), green at the other two texels.
  auto checker = SolidTexture(2, 2, {255, 0, 0, 255});
  checker->SetPixel(1, 0, {0, 255, 0, 255});
  checker->SetPixel(0, 1, {0, 255, 0, 255});
  auto* canvas = ui_test::OverlayCanvas();
  // Anchored to the upper left with its pivot at the lower left, so the bottom edge is at 16 - 7 =
  // 9 and the top at 15. The six pixels split into 1 + 4 + 1, and only the middle four are
  // stretched.
  auto* sliced = Solid(canvas->sceneObject(), kWhite, {0, 1}, {0, 1}, {6, 6}, {1, -7});
  sliced->SetSprite(SpriteOf(frame, {1, 1, 1, 1}));
  sliced->SetType(engine::ImageType::Sliced);
  auto* hollow = Solid(canvas->sceneObject(), kWhite, {0, 1}, {0, 1}, {6, 6}, {9, -7});
  hollow->SetSprite(SpriteOf(frame, {1, 1, 1, 1}));
  hollow->SetType(engine::ImageType::Sliced);
  // The middle is left out altogether, so the background shows through instead of the texture's
  // blue.
  hollow->SetFillCenter(false);
  // 5 x 3 pixels hold two and a half tiles across and one and a half up. Tiling starts at the
  // lower left, so the right column and the top row are the cut ones.
  auto* tiled = Solid(canvas->sceneObject(), kWhite, {0, 0}, {0, 0}, {5, 3}, {1, 1});
  tiled->SetSprite(SpriteOf(checker));
  tiled->SetType(engine::ImageType::Tiled);
  EXPECT_TRUE(LooksLike(*Frame(), {
                                      "................",
                                      ".WWWWWW..WWWWWW.",
                                      ".WBBBBW..W....W.",
                                      ".WBBBBW..W....W.",
                                      ".WBBBBW..W....W.",
                                      ".WBBBBW..W....W.",
                                      ".WWWWWW..WWWWWW.",
                                      "................",
                                      "................",
                                      "................",
                                      "................",
                                      "................",
                                      ".RGRGR..........",
                                      ".GRGRG..........",
                                      ".RGRGR..........",
                                      "................",
                                  }));
}

// Filled images show a part by their fill amount; preserve aspect fits a 2:1 sprite into a
// square at the pivot; a raw image shows its UV rectangle of the texture.
TEST_F(UiRender, FilledAspectAndRawImages) {
  // The left texel is red and the right one blue, which makes a flipped or cropped picture easy to
  // tell.
  auto halves = SolidTexture(2, 1, {255, 0, 0, 255});
  halves->SetPixel(1, 0, {0, 0, 255, 255});
  auto* canvas = ui_test::OverlayCanvas();
  auto* filled = Solid(canvas->sceneObject(), kWhite, {0, 1}, {0, 1}, {8, 2}, {1, -3});
  filled->SetSprite(SpriteOf(SolidTexture(1, 1, {0, 255, 0, 255})));
  filled->SetType(engine::ImageType::Filled);
  // Half of 8 is 4 columns, counted from the left since neither fill method nor origin is set.
  filled->SetFillAmount(0.5f);
  auto* fromRight = Solid(canvas->sceneObject(), kWhite, {0, 1}, {0, 1}, {8, 2}, {1, -6});
  fromRight->SetSprite(SpriteOf(SolidTexture(1, 1, {0, 255, 0, 255})));
  fromRight->SetType(engine::ImageType::Filled);
  fromRight->SetFillAmount(0.25f);
  // Origin 1 starts from the right edge: a quarter of 8 is 2 columns, at x 7 and 8.
  fromRight->SetFillOrigin(1);
  auto* fitted = Solid(canvas->sceneObject(), kWhite, {0, 0}, {0, 0}, {8, 8}, {0, 0});
  fitted->SetSprite(SpriteOf(halves));
  // A 2:1 sprite in an 8 x 8 square becomes 8 x 4. The pivot is at the lower left, so the four
  // spare rows are all above it.
  fitted->SetPreserveAspect(true);
  // RawImage takes a texture directly, without a sprite, so the element is made bare and the
  // component added to it.
  auto* raw = Element(canvas->sceneObject(), {0, 0}, {0, 0}, {0, 0}, {4, 4}, {10, 2});
  auto* ri = raw->AddComponent<engine::RawImage>();
  ri->SetTexture(halves);
  ri->SetUvRect({0.5f, 0, 0.5f, 1});  // the blue half
  EXPECT_TRUE(LooksLike(*Frame(), {
                                      "................",
                                      ".GGGG...........",
                                      ".GGGG...........",
                                      "................",
                                      ".......GG.......",
                                      ".......GG.......",
                                      "................",
                                      "................",
                                      "................",
                                      "................",
                                      "..........BBBB..",
                                      "..........BBBB..",
                                      "RRRRBBBB..BBBB..",
                                      "RRRRBBBB..BBBB..",
                                      "RRRRBBBB........",
                                      "RRRRBBBB........",
                                  }));
}

// A rect mask clips what lies below it, nested masks intersect, a hidden mask graphic does not
// draw; an alpha group halves white to grey.
TEST_F(UiRender, MasksClipAndAlphaGroupsFade) {
  auto* canvas = ui_test::OverlayCanvas();
  // The window covers 1 to 6 on both axes. The red child runs from -3 to 12, so the edges seen in
  // the picture are the mask's, not its own.
  auto* window = Element(canvas->sceneObject(), {0, 0}, {0, 0}, {0, 0}, {6, 6}, {1, 1});
  window->AddComponent<engine::RectMask>();
  Solid(window, kRed, {0, 0}, {0, 0}, {16, 16}, {-4, -4});
  // Starts at 1 + 4 = 5 and would reach 8, but the outer window ends at 6. The intersection is 5
  // to 6 on both axes.
  auto* inner = Element(window, {0, 0}, {0, 0}, {0, 0}, {4, 4}, {4, 4});
  inner->AddComponent<engine::RectMask>();
  Solid(inner, kBlue, {0, 0}, {0, 0}, {16, 16}, {-8, -8});  // only the 2 x 2 overlap shows
  auto* masked = Solid(canvas->sceneObject(), kGreen, {0, 0}, {0, 0}, {4, 4}, {10, 10});
  // The hidden green square still shapes the clip: the white child spans y 8 to 15 but shows only
  // from 10 to 13.
  masked->sceneObject()->AddComponent<engine::Mask>()->showMaskGraphic = false;
  Solid(masked->sceneObject(), kWhite, {0, 0}, {0, 0}, {2, 8}, {1, -2});
  auto* faded = Element(canvas->sceneObject(), {0, 0}, {0, 0}, {0, 0}, {4, 4}, {10, 1});
  // The group sits on an element with no graphic of its own, so the fade has to reach the child.
  // White at half alpha over black gives the grey marked g.
  faded->AddComponent<engine::AlphaGroup>()->SetAlpha(0.5f);
  Solid(faded, kWhite, {0, 0}, {1, 1}, {0, 0});
  EXPECT_TRUE(LooksLike(*Frame(), {
                                      "................",
                                      "................",
                                      "...........WW...",
                                      "...........WW...",
                                      "...........WW...",
                                      "...........WW...",
                                      "................",
                                      "................",
                                      "................",
                                      ".RRRRBB.........",
                                      ".RRRRBB.........",
                                      ".RRRRRR...gggg..",
                                      ".RRRRRR...gggg..",
                                      ".RRRRRR...gggg..",
                                      ".RRRRRR...gggg..",
                                      "................",
                                  }));
}

// A camera canvas fills its camera's view at the plane distance, whatever the camera's size.
TEST_F(UiRender, CameraCanvasFillsItsCamera) {
  auto* cam = OrthoCamera();
  // Half of a 16 x 16 screen gives the canvas 8 x 16 pixels to fill. Nothing may be drawn from x =
  // 8 on.
  cam->rect = {0, 0, 0.5f, 1};  // the left half of the screen
  // An arbitrary view size: the canvas has to fit itself to it, so that one canvas unit is still
  // one pixel in the picture.
  cam->orthographicSize = 7;
  auto* canvas = ui_test::OverlayCanvas();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = cam;
  canvas->planeDistance = 5;
  // 8 - 2 = 6 wide and 16 - 2 = 14 high, leaving a margin of one pixel on each side.
  Solid(canvas->sceneObject(), kGreen, {0, 0}, {1, 1}, {-2, -2}, {0, 0}, {0.5f, 0.5f});
  // The anchor and pivot are both at the upper right, so the square touches the corner of the
  // camera's half, at x 6 and 7, and shows that the canvas ends exactly there.
  Solid(canvas->sceneObject(), kRed, {1, 1}, {1, 1}, {2, 2}, {0, 0}, {1, 1});
  EXPECT_TRUE(LooksLike(*Frame(), {
                                      "......RR........",
                                      ".GGGGGRR........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      ".GGGGGG.........",
                                      "................",
                                  }));
}

// A mesh hook rewrites the built mesh: here it mirrors the texture, so red-blue reads blue-red.
class MirrorHook : public engine::MeshModifier {
 public:
  void ModifyMesh(engine::UiMesh& mesh) override {
    // Only the texture coordinate changes: u = 0.25 becomes 0.75 while the vertices stay in place.
    // This mirrors correctly because the sprite spans the whole texture. With a sprite on part of
    // it, 1 - u would point at a different part.
    for (auto& v : mesh.vertices) v.uv.x = 1 - v.uv.x;
  }
};

TEST_F(UiRender, MeshHookRewritesTheMesh) {
  auto halves = SolidTexture(2, 1, {255, 0, 0, 255});
  halves->SetPixel(1, 0, {0, 0, 255, 255});
  auto* canvas = ui_test::OverlayCanvas();
  auto* img = Solid(canvas->sceneObject(), kWhite, {0, 0}, {1, 1}, {0, 0});
  img->SetSprite(SpriteOf(halves));
  auto shot = Frame();
  // The image fills the screen, so the left eight columns are red before the hook is added.
  EXPECT_TRUE(render_test::Near(shot->GetPixel(2, 8), {255, 0, 0, 255}));
  // Added after a frame has been drawn, so the hook also has to cause a new build of the existing
  // mesh.
  img->sceneObject()->AddComponent<MirrorHook>();
  shot = Frame();
  EXPECT_TRUE(render_test::Near(shot->GetPixel(2, 8), {0, 0, 255, 255}));
  EXPECT_TRUE(render_test::Near(shot->GetPixel(13, 8), {255, 0, 0, 255}));
}

// Text draws inside its rectangle where its alignment puts it.
TEST_F(UiRender, TextAlignsInsideItsRectangle) {
  // A wider screen than in the picture tests, so that glyphs have room to sit clearly in one
  // corner or the middle.
  engine::Screen::SetSize(64, 32);
  auto font = ui_test::LoadFont();
  auto* canvas = ui_test::OverlayCanvas();
  auto* o = Element(canvas->sceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* text = o->AddComponent<engine::UiText>();
  text->SetFont(font);
  text->SetFontSize(14);
  text->SetText("Hi");
  // Counts the pixels with red above 100, which leaves out faint glyph edges. The upper bounds are
  // exclusive.
  auto inked = [](const engine::Texture& t, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += t.GetPixel(x, y).r > 100 ? 1 : 0;
    return n;
  };
  const struct {
    engine::TextAnchor anchor;
    // The boxes are looser than the text itself, so the test does not depend on exact glyph sizes.
    // y counts from the bottom, so UpperLeft has the higher range.
    int x0, x1, y0, y1;  // where all the ink is
  } cases[] = {
      {engine::TextAnchor::UpperLeft, 0, 24, 12, 32},
      {engine::TextAnchor::LowerRight, 40, 64, 0, 20},
      {engine::TextAnchor::MiddleCenter, 20, 44, 4, 28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    text->SetAlignment(c.anchor);
    auto shot = Frame();
    const int all = inked(*shot, 0, 64, 0, 32);
    // Without this check an empty picture would pass the next one, since 0 equals 0. Equal counts
    // then mean that no ink lies outside the box.
    EXPECT_GT(all, 10);
    EXPECT_EQ(inked(*shot, c.x0, c.x1, c.y0, c.y1), all);
  }
  // Best fit picks the largest size at which wrapped text fits the rectangle.
  text->SetText("A longer line of text that must wrap");
  text->SetBestFit(true);
  // The range reaches well above the 14 set before, so a result below 14 shows that the size was
  // reduced to fit and not just kept.
  text->SetBestFitSizes(4, 40);
  Frame();
  EXPECT_GE(text->usedFontSize(), 4);
  EXPECT_LT(text->usedFontSize(), 14);
  // 32 is the height of the screen and so of the stretched text rectangle.
  EXPECT_LE(text->layout().height, 32);
}

// Bad values never crash or explode: sizes that are not numbers, negative sizes, a huge tiled
// rectangle of one-pixel tiles, masks inside masks with no overlap, fills that are not numbers.
TEST_F(UiRender, BadValuesDrawNothingOrAreBounded) {
  auto* canvas = ui_test::OverlayCanvas();
  // The NaN width counts as 0, which leaves nothing to build, so the mesh is empty.
  auto* nan = Solid(canvas->sceneObject(), kRed, {0, 0}, {0, 0}, {NAN, 4});
  auto* negative = Solid(canvas->sceneObject(), kRed, {0, 0}, {0, 0}, {-5, -5});
  // One-pixel tiles over this area would come to about 1e18 quads. The checks below ask for a mesh
  // of at most kMaxTiles quads, four vertices each, that is still not empty.
  auto* huge = Solid(canvas->sceneObject(), kRed, {0, 0}, {0, 0}, {1e9f, 1e9f});
  huge->SetSprite(SpriteOf(SolidTexture(1, 1, {255, 0, 0, 255})));
  huge->SetType(engine::ImageType::Tiled);
  auto* outer = Element(canvas->sceneObject(), {0, 0}, {0, 0}, {0, 0}, {2, 2});
  outer->AddComponent<engine::RectMask>();
  // The outer mask covers 0 to 2 and this one 8 to 10, so their intersection is empty.
  auto* inner = Element(outer, {0, 0}, {0, 0}, {0, 0}, {2, 2}, {8, 8});
  inner->AddComponent<engine::Mask>();
  auto* hidden = Solid(inner, kRed, {0, 0}, {1, 1}, {0, 0});
  auto* filled = Solid(canvas->sceneObject(), kRed, {0, 0}, {0, 0}, {4, 4});
  filled->SetSprite(SpriteOf(SolidTexture(1, 1, {255, 0, 0, 255})));
  filled->SetType(engine::ImageType::Filled);
  filled->SetFillMethod(engine::FillMethod::Radial360);
  // A NaN amount has to act as an empty fill, not a full one: the mesh is expected to have no
  // vertices.
  filled->SetFillAmount(NAN);
  auto* text = Element(canvas->sceneObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0})
                   ->AddComponent<engine::UiText>();
  text->SetFont(ui_test::LoadFont());
  text->SetLineSpacing(NAN);
  // Over a billion, so the size has to be limited to what the glyph atlas allows before glyphs are
  // made.
  text->SetFontSize(1 << 30);
  text->SetText(std::string(2000, 'W'));
  // One frame takes in the whole mix, so a bad value in one graphic must not stop the others from
  // being built.
  Frame();
  EXPECT_TRUE(nan->mesh().vertices.empty());
  EXPECT_TRUE(negative->mesh().vertices.empty());
  EXPECT_LE(huge->mesh().vertices.size(), 4u * Image::kMaxTiles);
  EXPECT_FALSE(huge->mesh().vertices.empty());
  // Clipping does not empty the mesh: the graphic is still built although the masks leave nothing
  // of it to see.
  EXPECT_FALSE(hidden->mesh().vertices.empty());
  EXPECT_TRUE(filled->mesh().vertices.empty());
  EXPECT_LE(text->usedFontSize(), engine::GlyphAtlas::kMaxSize);
}

// A radial fill of a quarter covers one quadrant of the rectangle, turning clockwise from the top.
TEST_F(UiRender, RadialFillCoversItsSweep) {
  auto* canvas = ui_test::OverlayCanvas();
  auto* img = Solid(canvas->sceneObject(), kWhite, {0, 0}, {1, 1}, {0, 0});
  img->SetSprite(SpriteOf(SolidTexture(1, 1, {0, 255, 0, 255})));
  img->SetType(engine::ImageType::Filled);
  img->SetFillMethod(engine::FillMethod::Radial360);
  img->SetFillOrigin(2);
  // A quarter of 360 degrees is 90, from straight up to straight right, which is the upper right
  // quadrant of the screen.
  img->SetFillAmount(0.25f);
  auto shot = Frame();
  EXPECT_TRUE(render_test::Near(shot->GetPixel(12, 12), {0, 255, 0, 255}));  // upper right
  // These two quadrants tell mistakes apart: a turn the other way from the top would colour the
  // upper left, and a start from the right edge would colour the lower right.
  EXPECT_TRUE(render_test::Near(shot->GetPixel(3, 12), {0, 0, 0, 255}));
  EXPECT_TRUE(render_test::Near(shot->GetPixel(12, 3), {0, 0, 0, 255}));
}

}  // namespace
