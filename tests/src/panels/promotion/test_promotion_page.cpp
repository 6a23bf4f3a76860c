#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/document.h"
#include "engine/tween/tweens.h"
#include "src/panels/promotion/interstitial_ui_script.h"
#include "src/panels/promotion/promote_page_cells.h"
#include "src/panels/promotion/promote_ui_script.h"
#include "tests/src/panels/promotion/panel_render.h"
#include "tests/src/panels/promotion/promotion_panel_fixture.h"

namespace mossbay {
namespace {

class PromotionPageTest : public promotion_panel_test::PromotionPanelTest {
 public:
  void SetUp() override {
    PromotionPanelTest::SetUp();
    CopyShipped();
  }
  PromoteUIScript* MakePage() {
    auto tmpl = engine::Resources::Load<engine::Template>("PromoteUI");
    EXPECT_TRUE(tmpl);
    if (!tmpl) return nullptr;
    engine::SceneObject* o = engine::Instantiate(*tmpl);
    return o ? o->GetComponent<PromoteUIScript>() : nullptr;
  }
  static DisplayModel App(const std::string& name, const std::string& link) {
    DisplayModel dm;
    dm.appName = name;
    dm.packageName = "com.example." + name;
    dm.textureId = name + ".png";
    dm.launchUrl = link;
    dm.banner = engine::Texture::Create(27, 10);
    dm.icon = engine::Texture::Create(8, 8);
    return dm;
  }
  static std::vector<DisplayModel> Apps(int n, const std::string& link = "https://example.org/") {
    std::vector<DisplayModel> out;
    for (int i = 0; i < n; ++i)
      out.push_back(App("app" + std::to_string(i), link + std::to_string(i)));
    return out;
  }
  static engine::UiTransform* Ui(engine::Component* c) {
    return static_cast<engine::UiTransform*>(c->transform());
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60) + 1); }
};

// Without page data the first stage shows the big button over the page's parent, a second
// OpenP1 changes nothing, and the button's click opens its default link.
TEST_F(PromotionPageTest, FirstStageButtonOpensTheDefaultLinkWithoutData) {
  PromoteUIScript* page = MakePage();
  ASSERT_TRUE(page);
  Frames(1);
  page->OpenP1(false);
  MoreGameButtonScript* button = page->MoreGameButton();
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->sceneObject()->activeSelf());
  EXPECT_EQ(button->transform()->parent(), page->P2->parent());
  EXPECT_EQ(Ui(button)->anchorMax(), engine::Vec2(1, 1));
  EXPECT_FALSE(page->P2->sceneObject()->activeSelf());
  EXPECT_FALSE(page->bgPanel->sceneObject()->activeSelf());
  EXPECT_TRUE(button->en->sceneObject()->activeSelf());
  page->OpenP1(true);
  EXPECT_FALSE(page->isChinese) << "a visible button keeps the page as it was";
  EXPECT_EQ(page->MoreGameButton(), button);

  EXPECT_FALSE(page->IsDataValid());
  button->sceneObject()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Sends(kOpenUrl), std::vector<std::string>{"market://details?id=com.mossbay.kids"});
  EXPECT_TRUE(button->sceneObject()->activeSelf());
}

// With page data the button opens the page: it slides in, the cells are built and report their
// shows, the banner row turns every 3 seconds from the last page back to the first, and a
// cell's click is reported and opens its link.
TEST_F(PromotionPageTest, PageBuildsReportsAndTurnsItsBanners) {
  PromoteUIScript* page = MakePage();
  ASSERT_TRUE(page);
  Frames(1);
  page->SetPageData(Apps(3), Apps(2));
  page->OpenP1(false);
  page->MoreGameButton()->sceneObject()->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(page->MoreGameButton()->sceneObject()->activeSelf());
  EXPECT_TRUE(page->Mask->sceneObject()->activeSelf());
  Seconds(1);
  EXPECT_FALSE(page->Mask->sceneObject()->activeSelf());
  EXPECT_TRUE(page->P2->sceneObject()->activeSelf());
  EXPECT_TRUE(page->bgPanel->sceneObject()->activeSelf());
  EXPECT_NEAR(page->bgPanel->color().a, 1, 1e-4);

  const float width = page->P2->rect().width;
  ASSERT_GT(width, 0);
  EXPECT_FLOAT_EQ(page->bannerHeight, width / 2.7f);
  ASSERT_EQ(page->bannerRoot->childCount(), 3);
  ASSERT_EQ(page->tableRoot->childCount(), 2);
  for (int i = 0; i < 3; ++i) {
    auto* cell = static_cast<engine::UiTransform*>(page->bannerRoot->GetChild(i));
    EXPECT_FLOAT_EQ(cell->anchoredPosition().x, i * width);
    EXPECT_FLOAT_EQ(cell->rect().height, page->bannerHeight);
  }
  EXPECT_FLOAT_EQ(
      static_cast<engine::UiTransform*>(page->tableRoot->GetChild(1))->anchoredPosition().y, -100);
  EXPECT_FLOAT_EQ(page->tableRoot->anchoredPosition().y, -page->bannerHeight);
  EXPECT_FLOAT_EQ(page->root->rect().height, page->bannerHeight + 200);
  auto* row = page->tableRoot->GetChild(0)->sceneObject()->GetComponent<TableItemScript>();
  EXPECT_EQ(row->appName->text(), "app0");
  for (const char* location : {"banner_1", "banner_2", "banner_3", "table_1", "table_2"})
    EXPECT_EQ(Reports({"\"show\"", location, "moregame_promotion", "\"moregame\""}), 1) << location;

  ASSERT_TRUE(page->mPageView);
  std::vector<int> pages;
  for (int turn = 0; turn < 4; ++turn) {
    Seconds(3);
    pages.push_back(page->mPageView->currentPage());
  }
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 1}));

  page->bannerRoot->GetChild(1)->sceneObject()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Reports({"\"click\"", "banner_2", "com.example.app1", "app1.png"}), 1);
  row->installButton->Press();
  EXPECT_EQ(Reports({"\"click\"", "table_1"}), 1);
  EXPECT_EQ(Sends(kOpenUrl),
            (std::vector<std::string>{"https://example.org/1", "https://example.org/0"}));
}

// Links of other schemes from the promotion data are never opened; empty lists open an empty
// page whose banner row has nothing to turn.
TEST_F(PromotionPageTest, RefusedLinksAndEmptyLists) {
  PromoteUIScript* page = MakePage();
  ASSERT_TRUE(page);
  Frames(1);
  page->SetPageData(Apps(1, "javascript:alert"), Apps(1, "file:///etc/passwd"));
  page->OnClickMoreGame({});
  Seconds(1);
  page->bannerRoot->GetChild(0)->sceneObject()->GetComponent<engine::Button>()->Press();
  page->tableRoot->GetChild(0)
      ->sceneObject()
      ->GetComponent<TableItemScript>()
      ->installButton->Press();
  EXPECT_TRUE(Sends(kOpenUrl).empty());
  EXPECT_EQ(CountLogged("OpenURL: refused"), 2);

  page->SetPageData({}, {});
  page->OnClickMoreGame({});
  Seconds(1);
  EXPECT_EQ(page->bannerRoot->childCount(), 0);
  EXPECT_EQ(page->tableRoot->childCount(), 0);
  Seconds(7);
  EXPECT_EQ(page->mPageView->currentPage(), 0);
  EXPECT_FLOAT_EQ(page->root->rect().height, page->bannerHeight);
}

// Closing slides the page out, hides the cover and background and calls the close callback
// once; a page destroyed in the middle of its opening or closing leaves no tween and never
// calls back.
TEST_F(PromotionPageTest, CloseAndDestructionMidAnimation) {
  PromoteUIScript* page = MakePage();
  ASSERT_TRUE(page);
  Frames(1);
  int closed = 0;
  page->OnClickMoreGame([&] { ++closed; });
  Seconds(1);
  page->close->Press();
  Seconds(0.3f);
  EXPECT_TRUE(page->Mask->sceneObject()->activeSelf());
  Seconds(1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(page->P2->sceneObject()->activeSelf());
  EXPECT_FALSE(page->bgPanel->sceneObject()->activeSelf());
  EXPECT_FALSE(page->Mask->sceneObject()->activeSelf());

  // Seconds into the opening (negative) or into the closing at which the page goes.
  for (float at : {-0.2f, -0.7f, 0.3f, 0.7f}) {
    SCOPED_TRACE(at);
    page = MakePage();
    Frames(1);
    closed = 0;
    page->OnClickMoreGame([&] { ++closed; });
    if (at < 0) {
      Seconds(-at);
    } else {
      Seconds(1);
      page->CloseAll();
      Seconds(at);
    }
    EXPECT_GT(engine::Tweens::ActiveCount(), 0);
    engine::Destroy(page->sceneObject());
    Seconds(2);
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
    EXPECT_EQ(closed, 0);
  }

  // A big button made but never placed goes with its page.
  page = MakePage();
  Frames(1);
  engine::Ref<MoreGameButtonScript> button(page->MoreGameButton());
  ASSERT_TRUE(button);
  engine::Destroy(page->sceneObject());
  Frames(1);
  EXPECT_FALSE(button);
}

// A page template without its second child logs and destroys itself; a missing cell template
// is a log line and the page opens without those cells.
TEST_F(PromotionPageTest, MissingPiecesAreLogLines) {
  Template("BrokenPromoteUI", R"({"objects": [{"id": 1, "name": "Broken",
      "transform": {"type": "UiTransform"}, "components": [{"type": "PromoteUIScript"}]}]})");
  auto broken = engine::Resources::Load<engine::Template>("BrokenPromoteUI");
  ASSERT_TRUE(broken);
  engine::SceneObject* o = engine::Instantiate(*broken);
  engine::Ref<engine::SceneObject> handle(o);
  Frames(1);
  EXPECT_TRUE(Logged("Cannot apply safe area - no RectTransform found on Broken"));
  EXPECT_FALSE(handle);

  std::filesystem::remove(builtin / "BannerItem.template");
  PromoteUIScript* page = MakePage();
  Frames(1);
  page->SetPageData(Apps(2), Apps(2));
  page->OnClickMoreGame({});
  Seconds(1);
  EXPECT_TRUE(Logged("Promotion page: no template BannerItem"));
  EXPECT_EQ(page->bannerRoot->childCount(), 0);
  EXPECT_EQ(page->tableRoot->childCount(), 2);
}

// The page's panel follows the screen's safe area, as fractions of the screen.
TEST_F(PromotionPageTest, PanelFitsTheSafeArea) {
  PromoteUIScript* page = MakePage();
  ASSERT_TRUE(page);
  Frames(1);
  engine::Screen::SetSafeArea({0, 40, 400, 720});
  Frames(1);
  EXPECT_EQ(page->Panel->anchorMin(), engine::Vec2(0, 0.05f));
  EXPECT_EQ(page->Panel->anchorMax(), engine::Vec2(1, 0.95f));
  EXPECT_TRUE(
      Logged("New safe area applied to Panel: x=0, y=40, w=400, h=720 on full extents "
             "w=400, h=800"));
}

// The interstitial opens once at a time with the promoted app's picture, reports its show,
// closes by its button and can open again; one destroyed otherwise does not block the next.
// Without data (the promotion client's case) it never opens.
TEST_F(PromotionPageTest, InterstitialOpensOneAtATime) {
  PromoteUIScript* page = MakePage();
  ASSERT_TRUE(page);
  Frames(1);
  page->OpenInterstitial();
  EXPECT_FALSE(InterstitialUIScript::isOpened());

  DisplayModel dm = App("inter", "https://example.org/i");
  dm.interstitial = engine::Texture::Create(300, 200);
  auto getter = [dm] { return std::optional<DisplayModel>(dm); };
  int downloads = 0;
  InterstitialUIScript* first = InterstitialUIScript::Create(
      getter, [&] { ++downloads; }, page->Mask.get(), page->SafeArea.get(), true);
  ASSERT_TRUE(first);
  EXPECT_FALSE(
      InterstitialUIScript::Create(getter, {}, page->Mask.get(), page->SafeArea.get(), true));
  EXPECT_TRUE(first->button_zh->sceneObject()->activeSelf());
  EXPECT_FALSE(first->button_en->sceneObject()->activeSelf());
  EXPECT_EQ(first->image->texture(), dm.interstitial);
  EXPECT_EQ(Reports({"\"show\"", "inter_1", "\"inner\"", "\"inter\"", "com.example.inter"}), 1);
  Seconds(0.5f);
  EXPECT_FALSE(page->Mask->sceneObject()->activeSelf());
  auto* t = static_cast<engine::UiTransform*>(first->transform());
  EXPECT_NEAR(t->anchoredPosition().y, 0, 1e-3);
  // Portrait: the picture's height is the panel's less the footer, the width at its aspect.
  const float panelHeight = page->SafeArea->rect().height - 80;
  EXPECT_NEAR(t->rect().height, panelHeight, 1e-3);
  EXPECT_NEAR(t->rect().width, (panelHeight - 75) * 1.5f, 1e-2);
  first->download->Press();
  EXPECT_EQ(downloads, 1);

  engine::Ref<InterstitialUIScript> handle(first);
  first->close->Press();
  Seconds(0.8f);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(InterstitialUIScript::isOpened());
  InterstitialUIScript* second =
      InterstitialUIScript::Create(getter, {}, page->Mask.get(), page->SafeArea.get(), false);
  ASSERT_TRUE(second);
  engine::Destroy(second->sceneObject());
  Frames(1);
  EXPECT_FALSE(InterstitialUIScript::isOpened());
}

// The open page on a 40 x 80 screen (a tenth of its reference size): the dimmed background
// around the white page, the banner row at its top under the close button, the app rows below
// with their install buttons, and the page's white below them.
TEST_F(PromotionPageTest, OpenPageFrame) {
  if (!promotion_panel_test::StartRendering(40, 80)) GTEST_SKIP() << "no GL ES context";
  PromoteUIScript* page = MakePage();
  ASSERT_TRUE(page);
  Frames(1);
  auto apps = Apps(2);
  for (DisplayModel& dm : apps) dm.banner = render_test::SolidTexture(27, 10, {255, 0, 0, 255});
  page->SetPageData(apps, apps);
  page->OnClickMoreGame({});
  Seconds(1.2f);
  auto shot = promotion_panel_test::Capture();
  ASSERT_TRUE(shot);
  struct Sample {
    const char* what;
    int x, y;  // pixels from the lower left
    engine::Color32 colour;
  };
  const Sample samples[] = {
      {"background left of the page", 0, 40, {0, 0, 0, 255}},
      {"background above the page", 20, 78, {0, 0, 0, 255}},
      {"banner", 20, 63, {255, 0, 0, 255}},
      {"page below the rows", 20, 20, {255, 255, 255, 255}},
      {"first row", 22, 48, {237, 242, 255, 255}},
      {"first row's install button", 33, 52, {94, 181, 94, 255}},
  };
  for (const Sample& s : samples)
    EXPECT_TRUE(render_test::Near(shot->GetPixel(s.x, s.y), s.colour, 6)) << s.what;
}

}  // namespace
}  // namespace mossbay
