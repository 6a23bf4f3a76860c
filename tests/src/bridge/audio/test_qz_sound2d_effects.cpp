#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "tests/src/bridge/audio/sound2d_fixture.h"

namespace {

using mossbay::QZSound2D;
using sound2dtest::Sound2DTest;

using Effects = Sound2DTest;

// Ids start at 1025 and count up per play, also when a play reuses an idle source; the old id
// is then unknown. A source younger than the minimum age is not reused even when idle.
TEST_F(Effects, IdsCountUpAndIdleSourcesAreReused) {
  QZSound2D* m = Manager();
  Clip("click", 0.2);
  const int a = QZSound2D::PlayEffect("click");
  EXPECT_EQ(a, 1025);
  EXPECT_TRUE(QZSound2D::IsPlaying(a));
  Run(0.3);
  EXPECT_FALSE(QZSound2D::IsPlaying(a));

  const int b = QZSound2D::PlayEffect("click");
  EXPECT_EQ(b, 1026);
  EXPECT_EQ(EffectSources(m), 1u);
  EXPECT_EQ(QZSound2D::FindEffect(a), nullptr);
  auto entry = QZSound2D::FindEffect(b);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->KeyEffectId, b);
  EXPECT_TRUE(entry->IsInPool);
  EXPECT_TRUE(QZSound2D::IsPlaying(b));

  // Stopped at once: idle but too young, so the next play takes a new source.
  QZSound2D::StopEffect(b);
  EXPECT_EQ(QZSound2D::PlayEffect("click"), 1027);
  EXPECT_EQ(EffectSources(m), 2u);
  Run(0.3);
  EXPECT_EQ(QZSound2D::PlayEffect("click", false, 0.5f), 1028);
  EXPECT_EQ(EffectSources(m), 2u);
  EXPECT_FLOAT_EQ(QZSound2D::FindEffect(1028)->Source->volume(), 0.5f);
}

// Overlapping plays each get a source; the first two are kept for good. Once more than two
// exist, the check every second destroys the idle others, never a paused one.
TEST_F(Effects, PeriodicCheckTrimsIdleSourcesToThePool) {
  QZSound2D* m = Manager();
  Clip("pop", 0.5);
  int ids[4];
  for (int& id : ids) id = QZSound2D::PlayEffect("pop");
  EXPECT_EQ(ids[3], 1028);
  EXPECT_EQ(EffectSources(m), 4u);
  const bool pool[4] = {true, true, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(QZSound2D::FindEffect(ids[i])->IsInPool, pool[i]) << i;
  QZSound2D::PauseEffect(ids[3]);

  Run(0.6);  // all but the paused one ended; the first check is still ahead
  EXPECT_EQ(EffectSources(m), 4u);
  Run(0.5);
  EXPECT_EQ(m->effectCount(), 3u);
  EXPECT_EQ(EffectSources(m), 3u);
  EXPECT_EQ(QZSound2D::FindEffect(ids[2]), nullptr);
  ASSERT_TRUE(QZSound2D::FindEffect(ids[3]));

  QZSound2D::ResumeEffect(ids[3]);
  EXPECT_TRUE(QZSound2D::IsPlaying(ids[3]));
  Run(1.0);
  EXPECT_EQ(m->effectCount(), 2u);
  EXPECT_EQ(EffectSources(m), 2u);
  EXPECT_TRUE(QZSound2D::FindEffect(ids[0]));
  EXPECT_TRUE(QZSound2D::FindEffect(ids[1]));
}

// An effect waiting out its delay is neither taken over by a later play nor trimmed, however
// long the delay.
TEST_F(Effects, DelayedEffectKeepsItsSource) {
  QZSound2D* m = Manager();
  Clip("pop", 0.5);
  const int late = QZSound2D::PlayEffect("pop", false, 1, 1.5f);
  EXPECT_FALSE(QZSound2D::IsPlaying(late));
  Run(0.2);
  const int now = QZSound2D::PlayEffect("pop");
  const int third = QZSound2D::PlayEffect("pop");
  EXPECT_EQ(EffectSources(m), 3u);
  EXPECT_NE(QZSound2D::FindEffect(late)->Source, QZSound2D::FindEffect(now)->Source);
  Run(1.0);  // the check ran with the delayed one idle-looking but pending
  EXPECT_TRUE(QZSound2D::FindEffect(late));
  EXPECT_EQ(QZSound2D::FindEffect(third), nullptr);
  Run(0.35);
  EXPECT_TRUE(QZSound2D::IsPlaying(late));
}

// Stopping a pool effect leaves it in the map, stopped and without clip; stopping another
// destroys its source. Negative and unknown ids are ignored. Stopping all keeps the pool.
TEST_F(Effects, StopOneAndStopAll) {
  QZSound2D* m = Manager();
  Clip("loop", 1.0);
  const int a = QZSound2D::PlayEffect("loop", true);
  const int b = QZSound2D::PlayEffect("loop", true);
  const int c = QZSound2D::PlayEffect("loop", true);
  QZSound2D::StopEffect(-1);
  QZSound2D::StopEffect(4242);
  QZSound2D::PauseEffect(4242);
  QZSound2D::ResumeEffect(4242);
  EXPECT_FALSE(QZSound2D::IsPlaying(4242));

  QZSound2D::StopEffect(a);
  auto entry = QZSound2D::FindEffect(a);
  ASSERT_TRUE(entry);
  EXPECT_FALSE(QZSound2D::IsPlaying(a));
  EXPECT_EQ(entry->Source->clip(), nullptr);
  QZSound2D::StopEffect(c);
  EXPECT_EQ(QZSound2D::FindEffect(c), nullptr);
  Frames(1, kDt);
  EXPECT_EQ(EffectSources(m), 2u);

  const int d = QZSound2D::PlayEffect("loop", true);
  QZSound2D::PauseEffect(b);
  QZSound2D::StopAllEffect();
  Frames(1, kDt);
  EXPECT_EQ(m->effectCount(), 2u);
  EXPECT_EQ(EffectSources(m), 2u);
  EXPECT_EQ(QZSound2D::FindEffect(d), nullptr);
  EXPECT_FALSE(QZSound2D::FindEffect(b)->IsPause);
  EXPECT_FALSE(QZSound2D::IsPlaying(b));
  Run(2.0);
  EXPECT_FALSE(QZSound2D::IsPlaying(b));  // looping, yet stopped for good
}

// Pause holds the effect where it is (and keeps its source from reuse); resume goes on from
// there.
TEST_F(Effects, PauseAndResume) {
  QZSound2D* m = Manager();
  Clip("pop", 0.5);
  const int a = QZSound2D::PlayEffect("pop");
  Run(0.2);
  QZSound2D::PauseEffect(a);
  EXPECT_FALSE(QZSound2D::IsPlaying(a));
  EXPECT_TRUE(QZSound2D::FindEffect(a)->IsPause);
  Run(1.0);
  EXPECT_NEAR(QZSound2D::FindEffect(a)->Source->time(), 0.2, 1e-4);
  QZSound2D::PlayEffect("pop");
  EXPECT_EQ(EffectSources(m), 2u);

  QZSound2D::ResumeEffect(a);
  EXPECT_TRUE(QZSound2D::IsPlaying(a));
  EXPECT_FALSE(QZSound2D::FindEffect(a)->IsPause);
  Run(0.2);
  EXPECT_NEAR(QZSound2D::FindEffect(a)->Source->time(), 0.4, 1e-4);
  Run(0.15);
  EXPECT_FALSE(QZSound2D::IsPlaying(a));
}

// With effects muted, a play by name still loads its clip but answers -1 and plays nothing;
// effects already playing go on. The switch is read once, then cached, and saved when set.
TEST_F(Effects, MutedEffectsPlayNothing) {
  engine::PreferenceStore::Instance().SetInt("isSound2DMuteSoundEffect", 1);
  QZSound2D* m = Manager();
  Clip("pop", 0.5);
  EXPECT_TRUE(QZSound2D::MuteSoundEffect());
  EXPECT_EQ(QZSound2D::PlayEffect("pop"), -1);
  EXPECT_EQ(QZSound2D::PlayEffect("absent"), -1);
  EXPECT_TRUE(Logged("QZSound2D: not found audio clip absent"));
  QZSound2D::PlayEffectOneShot("pop");
  EXPECT_EQ(EffectSources(m), 0u);
  EXPECT_TRUE(m->bgAudioSource()->oneShots().empty());

  engine::PreferenceStore::Instance().SetInt("isSound2DMuteSoundEffect", 0);
  EXPECT_TRUE(QZSound2D::MuteSoundEffect());  // cached
  QZSound2D::SetMuteSoundEffect(false);
  const int a = QZSound2D::PlayEffect("pop");
  QZSound2D::SetMuteSoundEffect(true);
  EXPECT_TRUE(QZSound2D::IsPlaying(a));
  engine::PreferenceStore saved;
  ASSERT_TRUE(saved.Open(PrefsFile()));
  EXPECT_EQ(saved.GetInt("isSound2DMuteSoundEffect"), 1);
}

// A missing clip is a warning naming it and -1; names go through the prefix and the resources'
// checked paths, so a name cannot reach outside the folder.
TEST_F(Effects, ClipNamesAndPrefix) {
  Manager();
  EXPECT_EQ(QZSound2D::PlayEffect("nope"), -1);
  EXPECT_TRUE(Logged("QZSound2D: not found audio clip nope"));
  Clip("secret", 0.5, "");
  EXPECT_EQ(QZSound2D::PlayEffect("../secret"), -1);
  EXPECT_EQ(QZSound2D::PlayEffect(std::shared_ptr<engine::AudioClip>()), -1);

  Clip("zap", 0.5, "Sfx/");
  QZSound2D::audioClipPathPrefix = "Sfx/";
  const int id = QZSound2D::PlayEffect("zap");
  ASSERT_GT(id, 0);
  EXPECT_EQ(QZSound2D::FindEffect(id)->Source->clip()->path(), "Sfx/zap");
}

// Without a manager every operation does nothing and answers the neutral values; a second
// manager does nothing at creation and the first stays in charge.
TEST_F(Effects, NoManagerAndSecondManager) {
  Clip("pop", 0.5);
  EXPECT_EQ(QZSound2D::PlayEffect("pop"), -1);
  EXPECT_EQ(QZSound2D::PlayEffect(engine::AudioClip::Create("c", 1)), -1);
  EXPECT_FALSE(QZSound2D::IsPlaying(1025));
  EXPECT_EQ(QZSound2D::FindEffect(1025), nullptr);
  QZSound2D::PlayEffectOneShot("pop");
  QZSound2D::StopAllEffect();
  QZSound2D::PauseEffect(1025);
  QZSound2D::PlayBackgroundMusic("pop");
  QZSound2D::CreateAudioListener();
  EXPECT_FALSE(Logged("PlayBackgroundMusic"));

  QZSound2D* first = Manager();
  QZSound2D* second = Manager("Other");
  EXPECT_EQ(second->audioListener(), nullptr);
  EXPECT_EQ(second->bgAudioSource(), nullptr);
  EXPECT_TRUE(second->sceneObject()->GetComponents<engine::AudioSource>().empty());
  const int id = QZSound2D::PlayEffect("pop");
  EXPECT_EQ(id, 1025);
  EXPECT_EQ(EffectSources(first), 1u);

  engine::Destroy(first->sceneObject());
  Frames(1, kDt);
  EXPECT_EQ(QZSound2D::PlayEffect("pop"), -1);
  EXPECT_FALSE(QZSound2D::IsPlaying(id));
}

}  // namespace
