#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "tests/src/content/textures/texture_cache_fixture.h"

namespace texturestest {
namespace {

using mossbay::DynamicAssetManager;

// One full sweep at 60 frames a second: two pauses of a second and a frame per entry.
constexpr int kFramesPastOneSweep = 150;

class Manager : public TextureCacheTest {
 public:
  void SetUp() override {
    TextureCacheTest::SetUp();
    hat = AddImage("pics/hat.png.bytes", PngBytes(4, 3));
    cache = DynamicAssetManager::Instance();
    ASSERT_NE(cache, nullptr);
  }
  const DynamicAssetManager::TextureInfo* Entry(const std::string& path, bool writable) const {
    return cache->FindEntry(DynamicAssetManager::KeyOf(path, writable));
  }

  std::string hat;
  DynamicAssetManager* cache = nullptr;
};

// The first request decodes the image, named after the last segment of its path; the cache
// key joins the path and the writability text.
TEST_F(Manager, DecodesTheImageBytesOnce) {
  std::shared_ptr<engine::Texture> t = cache->GetTexture(hat, false, "Boot/Hat");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 3);
  EXPECT_EQ(t->GetPixel(3, 2), (engine::Color32{3, 2, 7, 255}));
  EXPECT_EQ(t->name(), "hat.png.bytes");
  EXPECT_EQ(DynamicAssetManager::KeyOf(hat, false), hat + "_False");
  EXPECT_EQ(DynamicAssetManager::KeyOf(hat, true), hat + "_True");
  const auto* entry = Entry(hat, false);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->path, hat);
  EXPECT_FALSE(entry->writeable);
  EXPECT_EQ(entry->gameObjectName, "Boot/Hat");
  EXPECT_EQ(cache->GetTexture(hat, false, "Boot/Other"), t);
  EXPECT_EQ(Entry(hat, false)->gameObjectName, "Boot/Hat");
}

// A picture only 2 pixels wide is shared and counted once per request like any other.
TEST_F(Manager, TinyPicturesCountOncePerRequest) {
  const std::string dot = AddImage("pics/dot.png.bytes", PngBytes(2, 2));
  auto t = cache->GetTexture(dot, false, "a");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(cache->GetTexture(dot, false, "a"), t);
  EXPECT_EQ(Entry(dot, false)->count(), 2);
}

// The same path asked writable and read-only makes two independent entries and textures.
TEST_F(Manager, WritabilityMakesSeparateEntries) {
  auto writable = cache->GetTexture(hat, true, "a");
  auto readOnly = cache->GetTexture(hat, false, "b");
  ASSERT_NE(writable, nullptr);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_NE(writable, readOnly);
  EXPECT_EQ(Entry(hat, true)->count(), 1);
  EXPECT_EQ(Entry(hat, false)->count(), 1);
  EXPECT_TRUE(Entry(hat, true)->writeable);

  cache->RemoveTexture(hat, true);
  Frames(kFramesPastOneSweep);
  EXPECT_FALSE(engine::Ref<engine::Texture>(writable.get()).live());
  EXPECT_TRUE(engine::Ref<engine::Texture>(readOnly.get()).live());
  EXPECT_EQ(Entry(hat, false)->texture, readOnly);
}

struct CountCase {
  const char* name;
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
  int requests;
  int releases;
  int count;
  bool destroyed;
};

class ManagerCounts : public Manager, public ::testing::WithParamInterface<CountCase> {};

// Every user of a key shares one texture; releases lower the count but never below 0, and a
// sweep destroys the texture only when the count is 0, leaving the entry without it.
TEST_P(ManagerCounts, SweepDestroysOnlyUnheldTextures) {
  const CountCase& c = GetParam();
  std::shared_ptr<engine::Texture> first;
  for (int i = 0; i < c.requests; ++i) {
    auto t = cache->GetTexture(hat, false, "user");
    if (!first) first = t;
    EXPECT_EQ(t, first);
  }
  for (int i = 0; i < c.releases; ++i) cache->RemoveTexture(hat, false);
  EXPECT_EQ(Entry(hat, false)->count(), c.count);

  Frames(30);  // half a second: the sweep has not reached the entry yet
  EXPECT_TRUE(engine::Ref<engine::Texture>(first.get()).live());
  EXPECT_EQ(Entry(hat, false)->texture, first);

  Frames(kFramesPastOneSweep);
  EXPECT_EQ(engine::Ref<engine::Texture>(first.get()).live(), !c.destroyed);
  EXPECT_EQ(Entry(hat, false)->texture == nullptr, c.destroyed);
  EXPECT_EQ(Entry(hat, false)->count(), c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManagerCounts,
                         ::testing::Values(CountCase{"all_released", 2, 2, 0, true},
                                           CountCase{"one_still_held", 2, 1, 1, false},
                                           CountCase{"released_below_zero", 1, 3, 0, true},
                                           CountCase{"never_released", 1, 0, 1, false}));

// A texture released by its last holder is taken back by a request before the sweep reaches
// it; after the sweep destroyed it, the next request decodes a fresh one.
TEST_F(Manager, RequestsAroundTheSweep) {
  auto t = cache->GetTexture(hat, false, "a");
  cache->RemoveTexture(hat, false);
  Frames(10);
  EXPECT_EQ(cache->GetTexture(hat, false, "a"), t);
  Frames(kFramesPastOneSweep);
  EXPECT_TRUE(engine::Ref<engine::Texture>(t.get()).live());

  cache->RemoveTexture(hat, false);
  Frames(2 * kFramesPastOneSweep);
  ASSERT_FALSE(engine::Ref<engine::Texture>(t.get()).live());
  auto again = cache->GetTexture(hat, false, "b");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, t);
  EXPECT_TRUE(engine::Ref<engine::Texture>(again.get()).live());
  EXPECT_EQ(Entry(hat, false)->count(), 1);
}

// A disabled manager finishes the sweep under way and sweeps no more.
TEST_F(Manager, SweepEndsWhenTheManagerIsDisabled) {
  cache->SetEnabled(false);
  auto t = cache->GetTexture(hat, false, "a");
  cache->RemoveTexture(hat, false);
  Frames(kFramesPastOneSweep);
  EXPECT_FALSE(engine::Ref<engine::Texture>(t.get()).live());

  auto again = cache->GetTexture(hat, false, "a");
  cache->RemoveTexture(hat, false);
  Frames(3 * kFramesPastOneSweep);
  EXPECT_TRUE(engine::Ref<engine::Texture>(again.get()).live());
}

// Releasing an empty path does nothing; an unknown key only logs a warning.
TEST_F(Manager, ReleasingUnknownKeys) {
  cache->RemoveTexture("", false);
  EXPECT_FALSE(Logged("not find: "));
  cache->RemoveTexture(hat, true);
  EXPECT_TRUE(Logged("not find: " + hat + "_True"));
  EXPECT_EQ(Entry(hat, true), nullptr);
}

struct BadCase {
  const char* name;
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
  std::string bytes;  // empty: no file at all
  const char* why;
};

class ManagerBadBytes : public Manager, public ::testing::WithParamInterface<BadCase> {};

// Missing or undecodable bytes, and pictures over the size bound, answer none with the
// "Load Faild:" error and leave no entry behind.
TEST_P(ManagerBadBytes, FailCleanly) {
  const BadCase& c = GetParam();
  const std::string path = c.bytes.empty() ? "Assets/Resources/pics/none.png.bytes"
                                           : AddImage("pics/bad.png.bytes", c.bytes);
  EXPECT_EQ(cache->GetTexture(path, false, "a"), nullptr);
  EXPECT_TRUE(Logged("Load Faild:" + path + "\n"));
  EXPECT_TRUE(Logged(c.why)) << c.why;
  EXPECT_EQ(Entry(path, false), nullptr);
  EXPECT_TRUE(cache->cached().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManagerBadBytes,
    ::testing::Values(BadCase{"missing", "", "no binary text asset"},
                      BadCase{"not_an_image", "hello, world", "not a PNG or JPEG"},
                      BadCase{"truncated_png", PngBytes(16, 16).substr(0, 60), "decode"},
                      BadCase{"too_wide", PngHeaderOnly(8193, 1), "exceeds 8192x8192"},
                      BadCase{"too_many_pixels", PngHeaderOnly(9000, 9000), "exceeds"}));

// The report counts live textures and their memory in MiB, one line per texture with padded
// path and writability, "/" for every "\"; the sweep logs it when asked.
TEST_F(Manager, StatusReportAndMemoryFigures) {
  const std::string big = AddImage("pics/big.png.bytes", PngBytes(512, 512));
  auto bigTexture = cache->GetTexture(big, true, "Boot\\Panel\\Hat");
  auto small = cache->GetTexture(hat, false, "Boot/Small");
  ASSERT_NE(bigTexture, nullptr);
  EXPECT_EQ(DynamicAssetManager::TextureMemoryBytes(*bigTexture), 512u * 512u * 4u);
  EXPECT_EQ(DynamicAssetManager::TextureMemoryBytes(*small), 4u * 3u * 4u);
  EXPECT_GE(DynamicAssetManager::TotalAllocatedBytes(), 512u * 512u * 4u);

  const std::string report = cache->LogStatusInfo();
  EXPECT_EQ(report.rfind("Total Textures: 2  <color=red>Memories: 1.0MB/", 0), 0u) << report;
  const std::string bigLine = "References: 1 <-- <color=green>1.0MB " + big +
                              std::string(60 - big.size(), ' ') +
                              "</color> writable: True         GO: <color=green>Boot/Panel/Hat"
                              "</color>\n";
  EXPECT_NE(report.find(bigLine), std::string::npos) << report;
  EXPECT_NE(report.find("<color=green>0.0MB " + hat), std::string::npos) << report;
  EXPECT_NE(report.find("writable: False        GO"), std::string::npos) << report;

  cache->logDetails = true;
  cache->RemoveTexture(big, true);
  Frames(2 * kFramesPastOneSweep);
  EXPECT_TRUE(Logged("Total Textures: 1  <color=red>Memories: 0.0MB/"));
  EXPECT_EQ(cache->LogStatusInfo().rfind("Total Textures: 1 ", 0), 0u);
}

// The shared transparent sprite: 2 x 2 transparent white, whole texture, pivot (0, 0).
TEST_F(Manager, TransparentSpriteIsMadeOnce) {
  auto s = DynamicAssetManager::transparentSprite();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, DynamicAssetManager::transparentSprite());
  EXPECT_EQ(s->name(), "transparentSprite");
  EXPECT_EQ(s->rect, (engine::Rect{0, 0, 2, 2}));
  EXPECT_EQ(s->pivot, engine::Vec2(0, 0));
  EXPECT_EQ(s->pixelsPerUnit, 100.f);
  ASSERT_NE(s->texture, nullptr);
  EXPECT_EQ(s->texture->pixels(),
            std::vector<engine::Color32>(4, engine::Color32{255, 255, 255, 0}));
}

}  // namespace
}  // namespace texturestest
