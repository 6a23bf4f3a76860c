/*
 * Checks how the settings record is found and shared. The reader prefers SubGameSettingAsset,
 * falls back to SettingAsset, and then hands the same object to every caller. A failed search is
 * not remembered, so the next call searches again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/folders.h"
#include "src/foundation/settings/setting_reader.h"
#include "tests/support/engine_fixture.h"

namespace mossbay {
namespace {

namespace fs = std::filesystem;

class SettingReaderTest : public testing_support::EngineTest {
 public:
  fs::path dir;
  void SetUp() override {
    EngineTest::SetUp();
    RegisterSettingTypes();
    // Process id and test name keep tests running in parallel out of each other's folders.
    dir = fs::temp_directory_path() / ("settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    engine::Folders::SetBuiltinResources(dir);
  }
  void TearDown() override {
    // The engine is torn down and the resource folder reset before the files beneath them are
    // deleted.
    EngineTest::TearDown();
    engine::Folders::ResetForTests();
    fs::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& fields) {
    // The type stays "SettingAsset" whatever the file name. The temporary stream closes at the end
    // of the statement, so the file is complete before anything reads it.
    std::ofstream(dir / (name + ".asset")) << R"({"type": "SettingAsset", "fields": )" << fields
                                           << "}";
  }
};

TEST_F(SettingReaderTest, MainRecordAfterAFailedSubGameAttemptThenCached) {
  Write("SettingAsset", R"({"GameName": "abc", "PromoteGames": [{"key": "huawei", "value": "x"}]})");
  auto s = SettingReader::Asset();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GameName, "abc");
  EXPECT_EQ(s->PromoteGames.at(0).key, "huawei");
  EXPECT_TRUE(s->IsNeedHotFix) << "fields not in the file keep the new-record values";
  // With the file gone, only the cache can still answer.
  fs::remove(dir / "SettingAsset.asset");
  s->Language = static_cast<int>(engine::SystemLanguage::Chinese);
  EXPECT_EQ(SettingReader::Asset(), s) << "later reads come from the cache";
  EXPECT_EQ(SettingReader::Asset()->Language, 6) << "run-time writes are seen by every reader";
}

TEST_F(SettingReaderTest, SubGameRecordWins) {
  Write("SettingAsset", R"({"GameName": "main"})");
  Write("SubGameSettingAsset", R"({"GameName": "sub"})");
  EXPECT_EQ(SettingReader::Asset()->GameName, "sub");
}

TEST_F(SettingReaderTest, NoRecordLogsEachTimeAndAnswersNone) {
  EXPECT_FALSE(SettingReader::Asset());
  EXPECT_FALSE(SettingReader::Asset());
  // Two calls give two log lines.
  EXPECT_EQ(CountLogged("Resources 资源目录中无法找到 配置文件 -> SettingAsset"), 2);
}

}  // namespace
}  // namespace mossbay
