#include "engine/storage/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/folders.h"
#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::ResetForTests();
    Log::SetStderrSink(false);
    Log::Subscribe([this](const LogLine& line) {
      if (line.level == LogLevel::Error) errors_.push_back(line.text);
    });
    file_ = folder_.path() / PreferenceStore::kFileName;
    ASSERT_TRUE(store_.Open(file_));
  }
  void TearDown() override {
    store_.Close();
    Log::ResetForTests();
  }

  // A process that dies: whatever was not saved is gone, then the next run opens the file.
  void KillAndReopen() {
    store_.Close();
    ASSERT_TRUE(store_.Open(file_));
  }

  // Runs SQL on the file through a second connection, as another process would.
  void ExecOnFile(const char* sql, sqlite3** keepOpen = nullptr) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    if (keepOpen) {
      *keepOpen = db;
    } else {
      sqlite3_close(db);
    }
  }

  testing::TempFolder folder_;
  fs::path file_;
  PreferenceStore store_;
  std::vector<std::string> errors_;
};

// Every kind comes back exactly after a save and a new run, including edge values.
TEST_F(PreferenceStoreTest, ValuesSurviveReopen) {
  store_.SetInt("int", -123456);
  store_.SetInt("intMax", std::numeric_limits<int>::max());
  store_.SetFloat("float", 0.1f);
  store_.SetFloat("inf", -std::numeric_limits<float>::infinity());
  store_.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store_.SetString("text", "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C\nline two");
  store_.SetString("withNul", std::string("a\0b", 3));
  store_.SetString("", "empty key");
  store_.SetString("emptyValue", "");
  ASSERT_TRUE(store_.Save());
  KillAndReopen();

  EXPECT_EQ(store_.GetInt("int"), -123456);
  EXPECT_EQ(store_.GetInt("intMax"), std::numeric_limits<int>::max());
  EXPECT_EQ(store_.GetFloat("float"), 0.1f);
  EXPECT_EQ(store_.GetFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(store_.GetFloat("nan", 1.0f)));
  EXPECT_EQ(store_.GetString("text"), "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C\nline two");
  EXPECT_EQ(store_.GetString("withNul"), std::string("a\0b", 3));
  EXPECT_EQ(store_.GetString(""), "empty key");
  EXPECT_TRUE(store_.HasKey("emptyValue"));
  EXPECT_EQ(store_.GetString("emptyValue", "default"), "");
}

// A key answers only as the kind it holds; other kinds and missing keys give the default.
TEST_F(PreferenceStoreTest, OtherKindOrMissingKeyGivesDefault) {
  store_.SetInt("n", 5);
  store_.SetString("s", "7");
  EXPECT_EQ(store_.GetFloat("n", -1.0f), -1.0f);
  EXPECT_EQ(store_.GetString("n", "none"), "none");
  EXPECT_EQ(store_.GetInt("s", -1), -1);
  EXPECT_EQ(store_.GetInt("missing", 42), 42);

  // Setting another kind replaces the value, also on disk.
  store_.SetFloat("n", 2.5f);
  ASSERT_TRUE(store_.Save());
  KillAndReopen();
  EXPECT_EQ(store_.GetInt("n", -1), -1);
  EXPECT_EQ(store_.GetFloat("n"), 2.5f);
}

// A kill loses only what changed since the last save; saved values, and saved deletions, hold.
TEST_F(PreferenceStoreTest, KillLosesOnlyUnsavedChanges) {
  store_.SetInt("isFirstPlay", 0);
  store_.SetString("kept", "v1");
  store_.SetString("removedLater", "x");
  ASSERT_TRUE(store_.Save());

  store_.SetInt("isFirstPlay", 1);
  store_.SetString("new", "lost");
  store_.DeleteKey("kept");
  KillAndReopen();
  EXPECT_EQ(store_.GetInt("isFirstPlay", -1), 0);
  EXPECT_EQ(store_.GetString("kept"), "v1");
  EXPECT_FALSE(store_.HasKey("new"));

  store_.DeleteKey("removedLater");
  ASSERT_TRUE(store_.Save());
  store_.DeleteAll();  // not saved
  KillAndReopen();
  EXPECT_FALSE(store_.HasKey("removedLater"));
  EXPECT_TRUE(store_.HasKey("kept"));
  EXPECT_TRUE(store_.HasKey("isFirstPlay"));
}

// DeleteKey and DeleteAll act at once in memory and on disk after Save.
TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
  store_.SetInt("a", 1);
  store_.SetInt("b", 2);
  store_.SetInt("c", 3);
  ASSERT_TRUE(store_.Save());

  store_.DeleteKey("a");
  store_.DeleteKey("never-set");
  EXPECT_FALSE(store_.HasKey("a"));
  EXPECT_EQ(store_.GetInt("a", -1), -1);
  ASSERT_TRUE(store_.Save());
  KillAndReopen();
  EXPECT_FALSE(store_.HasKey("a"));
  EXPECT_TRUE(store_.HasKey("b"));

  store_.DeleteAll();
  store_.SetInt("d", 4);  // set after DeleteAll, before the save: kept
  EXPECT_FALSE(store_.HasKey("b"));
  ASSERT_TRUE(store_.Save());
  KillAndReopen();
  EXPECT_FALSE(store_.HasKey("b"));
  EXPECT_FALSE(store_.HasKey("c"));
  EXPECT_EQ(store_.GetInt("d"), 4);

  // With nothing set after it, DeleteAll alone is still a change to save.
  store_.DeleteAll();
  ASSERT_TRUE(store_.Save());
  KillAndReopen();
  EXPECT_FALSE(store_.HasKey("d"));
}

// Keys and values come from scripts: quotes and SQL text are stored as plain text.
TEST_F(PreferenceStoreTest, KeysWithSqlTextAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "x'); DROP TABLE preferences; --", "a\"b'c", "' OR '1'='1", "%_*?", "?1", "key\nwith\tws"};
  store_.SetString("other", "untouched");
  for (size_t i = 0; i < keys.size(); ++i) store_.SetString(keys[i], keys[(i + 1) % keys.size()]);
  ASSERT_TRUE(store_.Save());
  store_.DeleteKey("' OR '1'='1");
  ASSERT_TRUE(store_.Save());
  KillAndReopen();

  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "' OR '1'='1") {
      EXPECT_FALSE(store_.HasKey(keys[i]));
    } else {
      EXPECT_EQ(store_.GetString(keys[i]), keys[(i + 1) % keys.size()]) << keys[i];
    }
  }
  EXPECT_EQ(store_.GetString("other"), "untouched");
}

// A save that cannot write reports failure and keeps the changes for the next save.
TEST_F(PreferenceStoreTest, FailedSaveKeepsChangesPending) {
  store_.SetInt("score", 10);
  sqlite3* locker = nullptr;
  ExecOnFile("BEGIN EXCLUSIVE", &locker);
  EXPECT_FALSE(store_.Save());
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(store_.GetInt("score"), 10);
  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);

  ASSERT_TRUE(store_.Save());
  KillAndReopen();
  EXPECT_EQ(store_.GetInt("score"), 10);
}

// A file that is not a database, or a save on a closed store, is an error, never success.
TEST_F(PreferenceStoreTest, BrokenFileAndClosedStoreAreErrors) {
  store_.Close();
  EXPECT_FALSE(store_.Save());
  fs::path junk = folder_.path() / "junk.db";
  ASSERT_TRUE(WriteFileAtomic(junk, std::string(4096, 'j')));
  EXPECT_FALSE(store_.Open(junk));
  EXPECT_FALSE(store_.IsOpen());
  EXPECT_EQ(errors_.size(), 2u);
}

// Rows this store could not have written (an int out of range, a mismatched kind) are skipped.
TEST_F(PreferenceStoreTest, MalformedRowsAreSkipped) {
  store_.SetInt("good", 1);
  ASSERT_TRUE(store_.Save());
  store_.Close();
  ExecOnFile(
      "INSERT INTO preferences VALUES ('huge', 0, 1099511627776);"
      "INSERT INTO preferences VALUES ('bigFloat', 1, 1e300);"
      "INSERT INTO preferences VALUES ('wrongType', 2, 17);");
  ASSERT_TRUE(store_.Open(file_));
  EXPECT_EQ(store_.GetInt("good"), 1);
  EXPECT_FALSE(store_.HasKey("huge"));
  EXPECT_FALSE(store_.HasKey("bigFloat"));
  EXPECT_FALSE(store_.HasKey("wrongType"));
}

// The shared store lives in the persistent-data folder under its fixed name.
TEST(PreferenceStoreShared, DefaultFileAndReset) {
  testing::TempFolder folder;
  Folders::SetPersistentData(folder.path());
  EXPECT_EQ(PreferenceStore::DefaultFile(), folder.path() / "preferences.db");

  PreferenceStore& store = PreferenceStore::Instance();
  ASSERT_TRUE(store.Open(PreferenceStore::DefaultFile()));
  store.SetInt("x", 1);
  PreferenceStore::ResetForTests();
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(store.HasKey("x"));
  Folders::ResetForTests();
  EXPECT_TRUE(Folders::PersistentData().empty());
}

}  // namespace
}  // namespace engine
