/*
 * Exercises the application component as the one instance that outlives scene loads and turns
 * device notifications and callbacks into events. Whichever instance comes first stays, takes a
 * fixed object name and carries the audio manager; a later one is logged as an error and removed.
 * Device posts are queued until the next frame, so the tests subscribe, post, run a frame and only
 * then read the results.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/qz_application.h"
#include "src/bridge/qz_utils.h"
#include "tests/support/bridge_fixture.h"

namespace mossbay {
namespace {

// Compared as a whole text, so a change of wording in the application has to be made here too.
constexpr const char* kDuplicateError =
    "DUDorivur: There can be only one instance for QZApplication. This gameObject would be "
    "destroyed";

class QZApplicationTest : public testing_support::BridgeTest {
 public:
  void SetUp() override {
    BridgeTest::SetUp();
    RegisterApplicationTypes();
    // Scenes come from memory. "Startup" holds two application objects and "Next" holds none, so
    // an application found after loading "Next" can only be the one carried over. Other names have
    // no scene here.
    engine::Scenes::AddSource([](std::string_view name) -> std::optional<engine::SceneDocument> {
      if (name == "Startup") {
        return engine::SceneDocument{
            "Startup",
            R"({"objects": [{"name": "App", "components": [{"type": "QZApplication"}]},
                            {"name": "App2", "components": [{"type": "QZApplication"}]}]})",
            "Startup.scene", nullptr};
      }
      if (name == "Next") {
        return engine::SceneDocument{"Next", R"({"objects": [{"name": "Other"}]})", "Next.scene",
                                     nullptr};
      }
      return std::nullopt;
    });
  }
};

TEST_F(QZApplicationTest, AStartupSceneWithTwoApplicationObjectsEndsWithOne) {
  // A value other than 60 is set first, so the check for 60 below proves that the application
  // changed it.
  engine::Application::SetTargetFrameRate(30);
  ASSERT_TRUE(engine::Scenes::Load("Startup"));
  QZApplication* app = QZApplication::AppInstance();
  // The instance is remembered before the frame runs, to show that the same one remains
  // afterwards.
  ASSERT_NE(app, nullptr);
  Frames(1);

  EXPECT_EQ(QZApplication::AppInstance(), app);
  EXPECT_EQ(engine::FindAllOfType<QZApplication>().size(), 1u);
  EXPECT_EQ(engine::FindAllOfType<QZSound2D>().size(), 1u);
  EXPECT_EQ(CountLogged(kDuplicateError), 1);
  // The scene named its objects "App" and "App2"; the surviving one was renamed.
  EXPECT_EQ(app->sceneObject()->name(), "_DUDorivurTessel_");
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);

  // A scene change keeps the object, its name, its audio manager and its subscribers.
  int backgrounds = 0;
  app->onApplicationDidEnterBackground.Subscribe([&] { ++backgrounds; });
  ASSERT_TRUE(engine::Scenes::Load("Next"));
  Frames(1);
  ASSERT_EQ(QZApplication::AppInstance(), app);
  EXPECT_EQ(engine::SceneObject::Find("_DUDorivurTessel_"), app->sceneObject());
  EXPECT_NE(app->sceneObject()->GetComponent<QZSound2D>(), nullptr);
  // Posted after the scene change, so the count of 1 shows that both the delivery and the earlier
  // subscription still work.
  device->PostNotification("ApplicationDidEnterBackground");
  Frames(1);
  EXPECT_EQ(backgrounds, 1);
}

TEST_F(QZApplicationTest, DeviceMessagesReachEventsAndTheDispatch) {
  auto* app = engine::SceneObject::Create("Anything")->AddComponent<QZApplication>();
  ASSERT_EQ(QZApplication::AppInstance(), app);
  std::vector<std::string> seen;
  app->onApplicationDidEnterBackground.Subscribe([&] { seen.push_back("background"); });
  app->onApplicationWillEnterForeground.Subscribe([&] { seen.push_back("foreground"); });
  app->onMoreGameEventCallback.Subscribe([&](QZApplication::MoreGameEvent e) {
    seen.push_back("moregame " + std::to_string(static_cast<int>(e)));
  });
  QZUtils::OnOfferwallCallback.Subscribe(
      [&](int credits) { seen.push_back("credits " + std::to_string(credits)); });

  device->PostNotification("ApplicationDidEnterBackground");
  device->PostNotification("ApplicationWillEnterForeground");
  // The tag is 0 while the event arrives as 2, so the event number is not simply the tag. For the
  // offerwall answer the tag 25 is the number of credits.
  device->PostCallback(0, "", QZUtils::_ACTION_VOID_CALLBACK_MOREGAME_SELECTED);
  device->PostCallback(25, "", QZUtils::_ACTION_VOID_CALLBACK_OFFERWALL);
  // A text without the three fields adds nothing to the list below.
  device->PostCallback("garbage");
  EXPECT_TRUE(seen.empty());  // delivered in the next frame
  Frames(1);
  // The events come out in the order in which the device posted them.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"background", "foreground", "moregame 2", "credits 25"}));
}

// Counts the notifications that reach the application before it raises its events.
class CountingApplication : public QZApplication {
 public:
  int backgrounds = 0;
  int foregrounds = 0;
  // Counts first and then calls the base, so the event is still raised exactly as in the plain
  // application.
  void ApplicationDidEnterBackground() override {
    ++backgrounds;
    QZApplication::ApplicationDidEnterBackground();
  }
  void ApplicationWillEnterForeground() override {
    ++foregrounds;
    QZApplication::ApplicationWillEnterForeground();
  }
};

TEST_F(QZApplicationTest, WithoutSubscribersNotificationsDoNothing) {
  engine::Types::Register<CountingApplication>("CountingApplication").Base<QZApplication>();
  auto* app = engine::SceneObject::Create("App")->AddComponent<CountingApplication>();
  // An instance of a derived type also counts as the application.
  ASSERT_EQ(QZApplication::AppInstance(), app);
  // One that came and went leaves no subscriber behind either.
  const auto gone = app->onApplicationDidEnterBackground.Subscribe([] { FAIL(); });
  ASSERT_TRUE(app->onApplicationDidEnterBackground.Unsubscribe(gone));
  device->PostNotification("ApplicationDidEnterBackground");
  device->PostNotification("ApplicationWillEnterForeground");
  Frames(1);
  // Without these counts the test would pass even if no notification had ever arrived.
  EXPECT_EQ(app->backgrounds, 1) << "the notification was delivered";
  EXPECT_EQ(app->foregrounds, 1) << "the notification was delivered";
  // Raising an event that has no subscriber must not leave a warning or an error in the log.
  for (const engine::LogLine& line : lines)
    EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(QZApplicationTest, ADestroyedInstanceCountsAsAbsent) {
  auto* first = engine::SceneObject::Create("App")->AddComponent<QZApplication>();
  // No frame runs between the destruction and the second Create. The old instance must count as
  // absent at once, or the new one would be rejected as a duplicate.
  engine::Destroy(first->sceneObject());
  auto* second = engine::SceneObject::Create("App")->AddComponent<QZApplication>();
  EXPECT_EQ(QZApplication::AppInstance(), second);
  EXPECT_EQ(CountLogged(kDuplicateError), 0);
}

}  // namespace
}  // namespace mossbay
