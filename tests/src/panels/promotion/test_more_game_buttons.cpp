#include <gtest/gtest.h>

#include <fstream>

#include "engine/storage/folders.h"
#include "engine/ui/button.h"
#include "src/foundation/core/text_case.h"
#include "src/foundation/crypt/crypt_utils.h"
#include "src/panels/promotion/embeded_more_game_script.h"
#include "src/panels/promotion/icon_script.h"
#include "src/panels/promotion/more_game_buttons.h"
#include "src/panels/promotion/native_cached_file.h"
#include "tests/src/panels/promotion/panel_render.h"
#include "tests/src/panels/promotion/promotion_panel_fixture.h"

namespace mossbay {
namespace {

class MoreGameButtonTest : public promotion_panel_test::PromotionPanelTest {
 public:
  // A button object with its two language pictures as children.
  template <class T>
  T* MakeButton() {
    auto* o = engine::SceneObject::CreateUi("Button");
    o->AddComponent<engine::Button>();
    auto* zh = engine::SceneObject::CreateUi("zh");
    auto* en = engine::SceneObject::CreateUi("en");
    zh->transform()->SetParent(o->transform(), false);
    en->transform()->SetParent(o->transform(), false);
    auto* b = o->AddComponent<T>();
    b->zh = zh->AddComponent<engine::RawImage>();
    b->en = en->AddComponent<engine::RawImage>();
    return b;
  }
};

// Both buttons show the picture of the promotion client's language and only that one; the big
// button's click runs its action, Hide deactivates it.
TEST_F(MoreGameButtonTest, PicturesFollowTheLanguageAndClicksRunTheAction) {
  for (const char* language : {"english", "chinese"}) {
    SCOPED_TRACE(language);
    TearDown();
    channelLanguage = language;
    SetUp();
    const bool chinese = std::string(language) == "chinese";
    auto* big = MakeButton<MoreGameBigButton>();
    Frames(1);
    EXPECT_EQ(big->zh->sceneObject()->activeSelf(), chinese);
    EXPECT_EQ(big->en->sceneObject()->activeSelf(), !chinese);

    auto* button = MakeButton<MoreGameButtonScript>();
    EXPECT_EQ(button->Show({}), button);
    EXPECT_EQ(button->zh->sceneObject()->activeSelf(), chinese);
    EXPECT_EQ(button->en->sceneObject()->activeSelf(), !chinese);
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    button->sceneObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->Hide(), button);
    EXPECT_FALSE(button->sceneObject()->activeSelf());
  }
}

// The picture loader's cache file is the lower-case MD5 of the URL with ".1"; a missing file
// is a log line, an empty URL nothing.
TEST_F(MoreGameButtonTest, PicassoCacheReadsByTheUrlDigest) {
  engine::Folders::SetTemporaryCache(temp.path() / "tmp");
  const std::string url = "https://cdn.example.org/a.png";
  const std::string key = NativeCachedFile::GetPicassoKey(url);
  EXPECT_EQ(key, AsciiLower(CryptUtils::Md5(url)));
  EXPECT_FALSE(NativeCachedFile::GetPicassoTexture(url));
  EXPECT_TRUE(Logged("File not in picasso cache: " + url));
  WriteFile(NativeCachedFile::PICASSO_ROOT() / (key + ".1"),
            engine::Texture::Create(3, 5)->EncodeToPNG());
  auto tex = NativeCachedFile::GetPicassoTexture(url);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->name(), std::to_string(tex->GetInstanceId()));
  EXPECT_FALSE(NativeCachedFile::GetPicassoTexture(""));
}

// The cross-fading icon stays idle without a getter; with one it moves to the next icon every
// 3 seconds, the old target becoming the main texture, and reports each change and a click.
TEST_F(MoreGameButtonTest, CrossFadingIconTurnsEveryThreeSeconds) {
  auto* idle = engine::SceneObject::CreateUi("Idle")->AddComponent<IconScript>();
  auto* o = engine::SceneObject::CreateUi("Icon");
  o->AddComponent<engine::RawImage>();
  auto* icon = o->AddComponent<IconScript>();
  int picked = 0;
  auto getter = [&picked]() -> std::optional<DisplayModel> {
    DisplayModel dm;
    dm.icon = engine::Texture::Create(4, 4);
    dm.icon->SetName("icon" + std::to_string(++picked));
    dm.packageName = "com.example.fox";
    return dm;
  };
  auto fallback = engine::Texture::Create(2, 2);
  icon->SetAction(getter, fallback);
  EXPECT_EQ(icon->_rawImage->texture(), fallback);
  Frames(2);  // the timer starts above the interval: the first change comes at once
  EXPECT_FALSE(idle->mMat);
  ASSERT_TRUE(icon->mMat);
  EXPECT_EQ(icon->mainTex, fallback);
  EXPECT_EQ(icon->targetTex->name(), "icon1");
  Frames(3 * 60 + 2);
  EXPECT_EQ(icon->mainTex->name(), "icon1");
  EXPECT_EQ(icon->targetTex->name(), "icon2");
  EXPECT_GT(icon->mMat->GetFloat("_Progress"), 0);
  EXPECT_EQ(Reports({"\"show\"", "moregame_butt_main_entry", "moregame_1", "com.example.fox"}), 2);
  icon->OnClicked();
  EXPECT_EQ(Reports({"\"click\"", "moregame_1"}), 1);
}

// The embedded icon draws its picture with rounded corners and the corner mark over its lower
// left corner, rounded there only.
TEST_F(MoreGameButtonTest, EmbeddedIconFrame) {
  if (!promotion_panel_test::StartRendering(16, 16)) GTEST_SKIP() << "no GL ES context";
  Picture("MoreGame/ad", 4, 4, {0, 0, 255, 255});
  Picture("jxmoregame_button_default", 8, 8, {255, 0, 0, 255});
  auto* canvas = promotion_panel_test::Overlay();
  auto* o = engine::SceneObject::CreateUi("Icon");
  o->transform()->SetParent(canvas->transform(), false);
  static_cast<engine::UiTransform*>(o->transform())->SetSizeDelta({16, 16});
  o->AddComponent<engine::RawImage>();
  auto* icon = o->AddComponent<EmbededMoreGameScript>();
  icon->IsShowAdCornerMark = true;
  icon->CornerSizeScale = 0.5f;
  Frames(1);
  icon->_RoundScript->SetRadius(6);
  Frames(1);
  // Radius 6 on the icon; the mark's own radius 15 is held to half its 8 pixels.
  EXPECT_TRUE(ui_test::LooksLike(*promotion_panel_test::Capture(), {
                                                                       "....RRRRRRRR....",
                                                                       "..RRRRRRRRRRRR..",
                                                                       ".RRRRRRRRRRRRRR.",
                                                                       ".RRRRRRRRRRRRRR.",
                                                                       "RRRRRRRRRRRRRRRR",
                                                                       "RRRRRRRRRRRRRRRR",
                                                                       "RRRRRRRRRRRRRRRR",
                                                                       "RRRRRRRRRRRRRRRR",
                                                                       "BBBBBBBBRRRRRRRR",
                                                                       "BBBBBBBBRRRRRRRR",
                                                                       "BBBBBBBBRRRRRRRR",
                                                                       "BBBBBBBBRRRRRRRR",
                                                                       "BBBBBBBBRRRRRRR.",
                                                                       "BBBBBBBBRRRRRRR.",
                                                                       ".BBBBBBBRRRRRR..",
                                                                       "..BBBBBBRRRR....",
                                                                   }));
}

}  // namespace
}  // namespace mossbay
