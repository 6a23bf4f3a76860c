#include <gtest/gtest.h>

#include "engine/core/frame_hooks.h"
#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "tests/engine/storage/temp_folder.h"

namespace engine {
namespace {

class PreferenceStoreHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderrSink(false);
    FrameHooks::Clear();
    PreferenceStore::ResetForTests();
    file_ = folder_.path() / PreferenceStore::kFileName;
    ASSERT_TRUE(PreferenceStore::Instance().Open(file_));
    PreferenceStore::InstallFrameHooks();
  }
  void TearDown() override {
    FrameHooks::Clear();
    PreferenceStore::ResetForTests();
    Log::ResetForTests();
  }

  // What a later run would find in the file.
  int SavedInt(const char* key) {
    PreferenceStore reader;
    EXPECT_TRUE(reader.Open(file_));
    return reader.GetInt(key, -1);
  }

  testing::TempFolder folder_;
  std::filesystem::path file_;
};

// Pausing the app saves the shared store, so a kill while paused loses nothing.
TEST_F(PreferenceStoreHooks, PauseSaves) {
  PreferenceStore::Instance().SetInt("volume", 3);
  EXPECT_EQ(SavedInt("volume"), -1);
  FrameHooks::Run(FramePhase::Pause);
  EXPECT_EQ(SavedInt("volume"), 3);
}

// Shutdown saves, also after the hooks were installed again; a closed store is left alone.
TEST_F(PreferenceStoreHooks, ShutdownSavesAndReinstallReplaces) {
  PreferenceStore::InstallFrameHooks();
  PreferenceStore::Instance().SetInt("level", 9);
  FrameHooks::Run(FramePhase::Shutdown);
  EXPECT_EQ(SavedInt("level"), 9);

  PreferenceStore::Instance().Close();
  FrameHooks::Run(FramePhase::Shutdown);  // nothing open: no error
}

}  // namespace
}  // namespace engine
