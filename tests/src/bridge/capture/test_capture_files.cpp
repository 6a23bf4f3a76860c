#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/net/fake_http_client.h"
#include "tests/src/bridge/ads/sent_actions.h"
#include "tests/src/bridge/capture/capture_fixture.h"

namespace mossbay::testing_capture {
namespace {

namespace Q = QZUtils;
namespace fs = std::filesystem;
using testing_ads::Actions;
using testing_ads::Sent;

class CaptureFiles : public CaptureTest {
 public:
  // A captured screen: green lower-left quadrant, the rest transparent red.
  std::shared_ptr<engine::Texture> Shot() {
    MainCamera({1, 0, 0, 0});
    Quad("green", 0, 0, 16, 16, kGreen);
    return Q::CaptureScreen(true);
  }
  // A small JPEG: its bytes differ from any PNG the screenshot could be written as.
  fs::path Jpeg(const fs::path& at) {
    auto t = engine::Texture::Create(4, 4);
    for (int i = 0; i < 16; ++i) t->SetPixel(i % 4, i / 4, kBlue);
    Write(at, t->EncodeToJPG(90));
    return at;
  }
  std::vector<Sent> AlbumActions() {
    std::vector<Sent> out;
    for (const Sent& s : Actions(Calls("android_callaction_void"))) {
      if (s.first == Q::ACTION_VOID_RESCAN_MEDIA_FILE ||
          s.first == Q::ACTION_IOS_SAVEPHOTO_TO_ALBUM)
        out.push_back(s);
    }
    return out;
  }
};

// A saved screenshot is a PNG of the same pixels, transparency included.
TEST_F(CaptureFiles, SavedScreenshotIsThePngOfItsPixels) {
  auto shot = Shot();
  ASSERT_TRUE(shot);
  const fs::path to = persistent / "shot.png";
  ASSERT_TRUE(Q::SaveLastScreenshot(to.string()));
  auto back = engine::Texture::Decode(ReadAll(to), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), shot->pixels());
  EXPECT_EQ(back->GetPixel(20, 20).a, 0);

  EXPECT_EQ(Q::SaveLastScreenshot(), (cache / "screenshot.png").string());
  EXPECT_EQ(ReadAll(cache / "screenshot.png"), ReadAll(to));
  EXPECT_EQ(Q::SaveTextureToTemporaryFolderPath(shot.get()), (cache / "temptexture.png").string());
  EXPECT_EQ(Q::SaveTextureToDisk(shot.get(), (persistent / "t.png").string()),
            (persistent / "t.png").string());
}

// A picture loaded from a file becomes the screenshot and is saved as a copy of the file's
// bytes; a failed load keeps the previous screenshot and answers null.
TEST_F(CaptureFiles, LoadedPicturesSaveAsTheirFileAndFailedLoadsKeepThePrevious) {
  const fs::path jpeg = Jpeg(persistent / "pics" / "pic.jpg");
  auto loaded = Q::CaptureScreenFromFile(jpeg.string());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width(), 4);
  EXPECT_FALSE(Q::s_lastCSRender);
  EXPECT_EQ(Q::s_lastCSFromFileName, jpeg.string());
  ASSERT_TRUE(Q::SaveLastScreenshot((persistent / "copy.png").string()));
  EXPECT_EQ(ReadAll(persistent / "copy.png"), ReadAll(jpeg));

  Write(persistent / "notes.png", "not an image");
  for (const fs::path& bad : {persistent / "missing.png", persistent / "notes.png"}) {
    EXPECT_FALSE(Q::CaptureScreenFromFile(bad.string())) << bad;
    EXPECT_EQ(Q::GetLastScreenshotTexture2D(), loaded);
    EXPECT_EQ(Q::s_lastCSFromFileName, jpeg.string());
  }
  EXPECT_TRUE(Q::CaptureScreenFromFile("file://" + jpeg.string()));
}

// Pictures from http(s) addresses load within the time-out and are saved as PNG; an address
// that does not answer in time, or answers an error, keeps the previous screenshot.
TEST_F(CaptureFiles, UrlLoadsAnswerWithinTheTimeOut) {
  auto http = std::make_shared<engine::FakeHttpClient>();
  engine::HttpClient::SetDefault(http);
  engine::FakeHttpAnswer picture, hang, missing;
  picture.body = ReadAll(Jpeg(persistent / "pic.jpg"));
  hang.hang = true;
  missing.statusCode = 404;
  http->Answer("https://cdn.example/pic.jpg", picture);
  http->Answer("https://cdn.example/slow.jpg", hang);
  http->Answer("https://cdn.example/none.jpg", missing);

  auto loaded = Q::CaptureScreenFromFile("https://cdn.example/pic.jpg");
  ASSERT_TRUE(loaded);
  EXPECT_GT(loaded->GetPixel(1, 1).b, 200);  // a lossy blue
  for (const char* url : {"https://cdn.example/slow.jpg", "https://cdn.example/none.jpg"}) {
    EXPECT_FALSE(Q::CaptureScreenFromFile(url)) << url;
    EXPECT_EQ(Q::GetLastScreenshotTexture2D(), loaded);
  }
  EXPECT_TRUE(Logged("no answer in time"));
  ASSERT_TRUE(Q::SaveLastScreenshot((persistent / "web.png").string()));
  auto back = engine::Texture::Decode(ReadAll(persistent / "web.png"), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), loaded->pixels());
  engine::HttpClient::SetDefault(nullptr);
}

// Script-chosen paths outside the app's folders are refused: nothing is read or written.
TEST_F(CaptureFiles, PathsOutsideTheAppFoldersAreRefused) {
  ASSERT_TRUE(Shot());
  const fs::path outside = base / "outside";
  fs::create_directories(outside);
  const fs::path gif = persistent / "a.gif";
  Write(gif, "GIF89a");
  Write(outside / "b.gif", "GIF89a");
  const std::string escapes = (persistent / ".." / "outside" / "x.png").string();

  EXPECT_FALSE(Q::SaveLastScreenshot((outside / "x.png").string()));
  EXPECT_FALSE(Q::SaveLastScreenshot(escapes));
  EXPECT_FALSE(Q::SaveTextureToDisk(Q::s_lastCSTexture.get(), (outside / "x.png").string()));
  EXPECT_FALSE(Q::SaveGifToDisk(gif.string(), (outside / "x.gif").string()));
  EXPECT_FALSE(Q::SaveGifToDisk((outside / "b.gif").string(), (persistent / "b.gif").string()));
  EXPECT_FALSE(Q::SaveGifToTemporaryFolderPath((outside / "b.gif").string()));
  EXPECT_FALSE(fs::exists(outside / "x.png"));
  EXPECT_FALSE(fs::exists(outside / "x.gif"));
  EXPECT_FALSE(fs::exists(persistent / "b.gif"));
  EXPECT_FALSE(Q::CaptureScreenFromFile((outside / "b.gif").string()));
  EXPECT_FALSE(Q::CaptureScreenFromFile("ftp://example.org/x.png"));
  EXPECT_TRUE(Logged("refused path"));

  EXPECT_EQ(Q::SaveGifToDisk(gif.string(), (persistent / "c.gif").string()),
            (persistent / "c.gif").string());
  EXPECT_EQ(Q::SaveGifToTemporaryFolderPath(gif.string()), (cache / "tempgif.gif").string());
  EXPECT_EQ(ReadAll(cache / "tempgif.gif"), "GIF89a");
}

// A save that cannot be written, or has nothing to write, answers failure.
TEST_F(CaptureFiles, FailedWritesAnswerFailure) {
  EXPECT_FALSE(Q::SaveLastScreenshot((persistent / "x.png").string()));  // nothing captured
  EXPECT_FALSE(Q::SaveLastScreenshot());
  ASSERT_TRUE(Shot());
  EXPECT_FALSE(Q::SaveLastScreenshot((persistent / "no" / "such" / "x.png").string()));
  EXPECT_FALSE(Q::SaveTextureToDisk(nullptr, (persistent / "x.png").string()));

  // A picture whose source file went away cannot be copied.
  const fs::path jpeg = Jpeg(persistent / "gone.jpg");
  ASSERT_TRUE(Q::CaptureScreenFromFile(jpeg.string()));
  fs::remove(jpeg);
  EXPECT_FALSE(Q::SaveLastScreenshot((persistent / "y.jpg").string()));

  device->SetAnswer(Q::ACTION_RETSTR_TEMPORARY_PATH, std::nullopt);
  EXPECT_FALSE(Q::SaveTextureToTemporaryFolderPath(Q::s_lastCSTexture.get()));
  EXPECT_TRUE(Logged("the device gave no temporary folder"));
}

// Album saves are named by the local time; saves in the same second get their own names.
// Each success tells the device side of the file (17) and then of the album (34); a failed
// save tells it nothing.
TEST_F(CaptureFiles, AlbumSavesInOneSecondKeepEveryPicture) {
  wallClock->Set(1798761600000);  // 2027-01-01 00:00:00 UTC
  EXPECT_FALSE(Q::SaveLastScreenshotToSystemAlbum());
  EXPECT_TRUE(AlbumActions().empty());

  ASSERT_TRUE(Shot());
  const auto first = Q::SaveLastScreenshotToSystemAlbum("Fun");
  const auto second = Q::SaveTextureToSystemAlbum(Q::s_lastCSTexture.get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, (album / "20270101000000.png").string());
  EXPECT_EQ(*second, (album / "20270101000000_1.png").string());
  EXPECT_EQ(ReadAll(*first), ReadAll(*second));
  const std::vector<Sent> expected = {{17, *first}, {34, ""}, {17, *second}, {34, ""}};
  EXPECT_EQ(AlbumActions(), expected);
  const auto asked = Actions(Calls("android_callaction_retstring"));
  EXPECT_NE(std::find(asked.begin(), asked.end(), Sent{5, "Fun"}), asked.end());

  // A GIF's album is named after its folder.
  const fs::path gif = persistent / "Party" / "x.gif";
  Write(gif, "GIF89a");
  const auto third = Q::SaveGifToSystemAlbum(gif.string());
  ASSERT_TRUE(third);
  EXPECT_EQ(*third, (album / "20270101000000.gif").string());
  EXPECT_EQ(ReadAll(*third), "GIF89a");
  const auto all = Actions(Calls("android_callaction_retstring"));
  EXPECT_EQ(all.back(), (Sent{5, "Party"}));

  device->SetAnswer(Q::ACTION_RETSTR_GET_ALBUM_PATH, (album / "missing").string());
  EXPECT_FALSE(Q::SaveLastScreenshotToSystemAlbum());
  EXPECT_EQ(AlbumActions().size(), 6u);
}

// Sharing sends the account, the file and the text joined by bars; a field holding a bar is
// refused rather than split by the device side.
TEST_F(CaptureFiles, SharingSendsItsFieldsJoinedByBars) {
  Q::FacebookUploadPhoto("/p/a.png", "hello", "fb1");
  Q::SharePhoto("/p/b.png", "hi", "");
  Q::RichSharePhoto("/p/c.png", "look", "https://example.org", "#tag");
  Q::FacebookUploadPhoto("/p/d.png", "a|b");
  const std::vector<Sent> expected = {
      {8, "fb1|/p/a.png|hello"}, {8, "|/p/b.png|hi"}, {8, "|/p/c.png|look"}};
  EXPECT_EQ(Actions(Calls("android_callaction_void")), expected);
}

}  // namespace
}  // namespace mossbay::testing_capture
