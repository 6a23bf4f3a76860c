#include "engine/assets/font.h"

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/storage/folders.h"
#include "tests/engine/assets/font_fixture.h"
#include "tests/engine/assets/resource_fixture.h"

namespace {

using assetstest::DebianFont;
using assetstest::ReadWhole;
using engine::Font;
using engine::Resources;

class FontTest : public assetstest::ResourcesTest {};

// Each font ending loads through FreeType, keeping the face's names and the whole file; a
// collection answers its first face.
TEST_F(FontTest, LoadsFontFilesWithTheirNames) {
  struct Case {
    const char* debianFile;
    const char* asset;
    const char* family;
    const char* style;
  };
  const Case cases[] = {
      {"dejavu/DejaVuSans-Bold.ttf", "Font/bold.ttf", "DejaVu Sans", "Bold"},
      {"dejavu/DejaVuSans.ttf", "Font/regular.otf", "DejaVu Sans", "Book"},
      {"wqy/wqy-microhei.ttc", "Font/hei.ttc", "WenQuanYi Micro Hei", "Regular"},
  };
  for (const Case& c : cases) {
    const std::string bytes = ReadWhole(DebianFont(c.debianFile));
    ASSERT_FALSE(bytes.empty()) << c.debianFile;
    Write(c.asset, bytes);
    std::string path(c.asset);
    path.erase(path.rfind('.'));
    auto font = Resources::Load<Font>(path);
    ASSERT_TRUE(font) << c.asset;
    EXPECT_EQ(font->familyName(), c.family);
    EXPECT_EQ(font->styleName(), c.style);
    EXPECT_EQ(font->bytes(), bytes);
    EXPECT_EQ(font->path(), path);
    EXPECT_EQ(Resources::Load("Font/" + font->name(), typeid(Font)), font);
  }
}

// Files FreeType cannot use as a font are null with the file named in the log.
TEST_F(FontTest, BadFontFilesAreNullAndLogged) {
  const std::string real = ReadWhole(DebianFont("dejavu/DejaVuSans.ttf"));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"text", "not a font at all"},
      {"cut", real.substr(0, 4096)},
      {"header", real.substr(0, 12)},
  };
  for (const Case& c : cases) {
    Write(std::string("Font/") + c.name + ".ttf", c.bytes);
    EXPECT_EQ(Resources::Load<Font>(std::string("Font/") + c.name), nullptr) << c.name;
    EXPECT_TRUE(Logged(std::string("\"Font/") + c.name + ".ttf\" is not a valid ttf file"))
        << c.name;
  }
}

// The app's built-in resources carry its four fonts, made from the Debian ones at configure
// time: the Chinese faces from WenQuanYi, the Latin ones from DejaVu (bold and regular).
TEST_F(FontTest, AppResourcesHoldTheAppFonts) {
  engine::Folders::SetBuiltinResources(MOSSBAY_APP_RESOURCES);
  struct Case {
    const char* path;
    const char* family;
    const char* style;
  };
  const Case cases[] = {
      {"Font/SourceHanSansSC-Bold", "WenQuanYi Micro Hei", "Regular"},
      {"Font/simhei", "WenQuanYi Micro Hei", "Regular"},
      {"Font/Berlin X-Bold", "DejaVu Sans", "Bold"},
      {"Font/Berlin Bold", "DejaVu Sans", "Book"},
  };
  for (const Case& c : cases) {
    auto font = Resources::Load<Font>(c.path);
    ASSERT_TRUE(font) << c.path;
    EXPECT_EQ(font->familyName(), c.family) << c.path;
    EXPECT_EQ(font->styleName(), c.style) << c.path;
  }
}

}  // namespace
