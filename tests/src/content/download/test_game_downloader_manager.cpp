// The download queue: at most five runs at once from a once-a-second tick, one finished
// downloader removed per tick, and cancel, abort and reset by game name.
#include <gtest/gtest.h>

#include "src/content/download/game_downloader_manager.h"
#include "tests/src/content/download/download_fixture.h"

namespace downloadtest {
namespace {

using mossbay::GameDownloader;
using mossbay::GameDownloaderManager;
using State = GameDownloader::emState;

class Queue : public DownloadTest {
 public:
  void SetUp() override {
    DownloadTest::SetUp();
    // Every run stays in its configuration step until it is cancelled.
    client->SetFallback(HangAnswer());
    for (int i = 1; i <= 7; ++i) summary->gameconfig[Game(i)].version = 1;
    manager = GameDownloaderManager::Instance();
  }
  static std::string Game(int i) { return "G" + std::to_string(i); }
  // One tick of the loop: it waits one second between ticks.
  void Tick() { Frames(4, 0.25f); }
  bool Started(int i) const {
    GameDownloader* d = manager->GetDownloader(Game(i));
    return d && d->IsDownload();
  }
  int StartedCount() const {
    int n = 0;
    for (int i = 1; i <= 7; ++i) n += Started(i) ? 1 : 0;
    return n;
  }

  GameDownloaderManager* manager = nullptr;
  // Members: the manager cancels its runs, raising its events, when the world goes down.
  std::vector<State> seen;
  int done = 0;
};

// Seven requests at once: five runs start at the first tick, the others as finished runs are
// removed, one removal per tick.
TEST_F(Queue, SevenRequestsRunFiveAtATime) {
  for (int i = 1; i <= 7; ++i) manager->StartDownload(kServer, Game(i));
  EXPECT_EQ(StartedCount(), 0);
  Tick();
  EXPECT_EQ(StartedCount(), 5);
  EXPECT_EQ(manager->DownloadingCount(), 5);
  EXPECT_EQ(manager->QueuedCount(), 2u);

  manager->CancelDownload(Game(1));
  manager->CancelDownload(Game(2));
  Tick();
  EXPECT_TRUE(Started(6));
  EXPECT_TRUE(Started(7));
  EXPECT_EQ(manager->QueuedCount(), 0u);
  // Removed one per tick, oldest first.
  EXPECT_EQ(manager->GetDownloader(Game(1)), nullptr);
  EXPECT_NE(manager->GetDownloader(Game(2)), nullptr);
  Tick();
  EXPECT_EQ(manager->GetDownloader(Game(2)), nullptr);
  EXPECT_EQ(manager->DownloadingCount(), 5);
}

// A cancel for a game still waiting drops its request: its run never starts.
TEST_F(Queue, CancelledQueuedRequestNeverStarts) {
  for (int i = 1; i <= 6; ++i) manager->StartDownload(kServer, Game(i));
  Tick();
  ASSERT_EQ(manager->QueuedCount(), 1u);
  manager->CancelDownload(Game(6));
  manager->CancelDownload(Game(1));
  Tick();
  EXPECT_EQ(manager->QueuedCount(), 0u);
  EXPECT_FALSE(Started(6));
  for (const auto& r : client->Requests()) EXPECT_EQ(r.url.find("/G6/"), std::string::npos);
}

// A second request for a running game cancels that run (its events reach the scripts) and
// queues a new one, which starts at the next tick.
TEST_F(Queue, SecondRequestRestartsRun) {
  manager->OnUpdate.Subscribe([this](GameDownloader* d) { seen.push_back(d->CurrentState()); });
  manager->OnDone.Subscribe([this](GameDownloader*) { ++done; });
  manager->StartDownload(kServer, Game(1));
  Tick();
  ASSERT_TRUE(Started(1));
  manager->StartDownload(kServer, Game(1));
  EXPECT_NE(std::find(seen.begin(), seen.end(), State::Cancel), seen.end());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(manager->QueuedCount(), 1u);
  Tick();
  EXPECT_TRUE(Started(1));
  GameDownloader* again = manager->GetDownloader(Game(1));
  EXPECT_TRUE(RunUntil([again] { return again->CurrentState() == State::DownloadManifeset; }));
}

// Abort and cancel for a game without a downloader create one that is done at once; the loop
// removes it once a request runs the loop. Reset brings a downloader back to None.
TEST_F(Queue, AbortCancelAndResetByName) {
  manager->AbortDownload("Lone");
  GameDownloader* lone = manager->GetDownloader("Lone");
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->CurrentState(), State::Abort);
  EXPECT_TRUE(lone->IsDone());

  manager->StartDownload(kServer, Game(1));
  manager->Reset(Game(1));
  EXPECT_EQ(manager->GetDownloader(Game(1))->CurrentState(), State::None);
  Tick();
  EXPECT_EQ(manager->GetDownloader("Lone"), nullptr);
  EXPECT_TRUE(Started(1));

  manager->CancelDownload(Game(1));
  EXPECT_EQ(manager->GetDownloader(Game(1))->CurrentState(), State::Cancel);
  Tick();
  EXPECT_EQ(manager->GetDownloader(Game(1)), nullptr);
  Tick();
  EXPECT_FALSE(manager->IsRunning());
}

}  // namespace
}  // namespace downloadtest
