#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_listener.h"
#include "src/bridge/qz_utils.h"
#include "tests/src/bridge/audio/sound2d_fixture.h"

namespace {

using mossbay::QZSound2D;
using sound2dtest::Sound2DTest;

using Music = Sound2DTest;

// The manager hears through its own listener and plays music on one looping source that does
// not start by itself.
TEST_F(Music, CreationAddsListenerAndBackgroundSource) {
  QZSound2D* m = Manager();
  ASSERT_NE(m->audioListener(), nullptr);
  engine::AudioSource* bg = m->bgAudioSource();
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(bg->loop());
  EXPECT_FALSE(bg->playOnCreate());
  EXPECT_FALSE(bg->mute());
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.f);
}

// The same name again does not restart the music; after a stop it starts again. A missing clip
// is an information line and the current music goes on.
TEST_F(Music, ByNameStartsOnceUntilStopped) {
  QZSound2D* m = Manager();
  engine::AudioSource* bg = m->bgAudioSource();
  Clip("theme", 2.0);
  QZSound2D::PlayBackgroundMusic("theme", 0.8f);
  EXPECT_TRUE(Logged("PlayBackgroundMusic Audio/theme"));
  ASSERT_TRUE(bg->clip());
  EXPECT_EQ(bg->clip()->name(), "theme");
  EXPECT_FLOAT_EQ(bg->volume(), 0.8f);
  EXPECT_TRUE(bg->isPlaying());
  Run(0.5);
  QZSound2D::PlayBackgroundMusic("theme");
  EXPECT_EQ(CountLogged("PlayBackgroundMusic"), 1);
  EXPECT_NEAR(bg->time(), 0.5, 1e-4);

  QZSound2D::PlayBackgroundMusic("gone");
  EXPECT_TRUE(Logged("QZSound2D: not found audio clip gone"));
  EXPECT_EQ(bg->clip()->name(), "theme");
  EXPECT_TRUE(bg->isPlaying());

  QZSound2D::StopBackgroundMusic();
  EXPECT_FALSE(bg->isPlaying());
  QZSound2D::PlayBackgroundMusic("theme");
  EXPECT_TRUE(bg->isPlaying());
  EXPECT_FLOAT_EQ(bg->time(), 0.f);
  Run(2.5);
  EXPECT_TRUE(bg->isPlaying());  // loops
}

// Music starts after its delay; pause holds it, resume continues where it stopped; the volume
// can change while it plays.
TEST_F(Music, DelayPauseResumeAndVolume) {
  engine::AudioSource* bg = Manager()->bgAudioSource();
  Clip("theme", 5.0);
  QZSound2D::PlayBackgroundMusic("theme", 1, 0.5f);
  EXPECT_FALSE(bg->isPlaying());
  Run(0.6);
  EXPECT_TRUE(bg->isPlaying());
  QZSound2D::PauseBackgroundMusic();
  Run(1.0);
  EXPECT_FALSE(bg->isPlaying());
  const float at = bg->time();
  QZSound2D::ResumeBackgroundMusic();
  EXPECT_TRUE(bg->isPlaying());
  EXPECT_FLOAT_EQ(bg->time(), at);
  QZSound2D::SetBackgroundMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(bg->volume(), 0.25f);
}

// Music given as a clip replaces the one started by name, so that name starts it again.
TEST_F(Music, ClipReplacesMusicStartedByName) {
  engine::AudioSource* bg = Manager()->bgAudioSource();
  Clip("theme", 2.0);
  QZSound2D::PlayBackgroundMusic("theme");
  QZSound2D::PlayBackgroundMusic(engine::AudioClip::Create("other", 3));
  EXPECT_EQ(bg->clip()->name(), "other");
  QZSound2D::PlayBackgroundMusic("theme");
  EXPECT_EQ(bg->clip()->name(), "theme");
}

// One-shots play on the music source at their volume, so the music mute silences them.
TEST_F(Music, OneShotsFollowTheMusicSource) {
  engine::AudioSource* bg = Manager()->bgAudioSource();
  Clip("ding", 0.2);
  QZSound2D::PlayEffectOneShot("ding", 0.5f);
  ASSERT_EQ(bg->oneShots().size(), 1u);
  EXPECT_FLOAT_EQ(bg->oneShots()[0].volumeScale, 0.5f);
  QZSound2D::PlayEffectOneShot("missing");
  EXPECT_TRUE(Logged("QZSound2D: not found audio clip missing"));

  QZSound2D::SetMuteBackground(true);
  QZSound2D::PlayEffectOneShot("ding");
  EXPECT_EQ(bg->oneShots().size(), 2u);
  EXPECT_TRUE(bg->mute());
  Run(0.3);
  EXPECT_TRUE(bg->oneShots().empty());
}

// The music mute comes from the store at creation, is applied to music as it starts, and
// setting it applies at once and is saved.
TEST_F(Music, BackgroundMute) {
  engine::PreferenceStore::Instance().SetInt("isSound2DMuteBackground", 1);
  engine::AudioSource* bg = Manager()->bgAudioSource();
  EXPECT_TRUE(bg->mute());
  QZSound2D::SetMuteBackground(false);
  EXPECT_FALSE(bg->mute());
  QZSound2D::SetMuteBackground(true);
  bg->SetMute(false);
  QZSound2D::PlayBackgroundMusic(engine::AudioClip::Create("c", 1));
  EXPECT_TRUE(bg->mute());
  engine::PreferenceStore saved;
  ASSERT_TRUE(saved.Open(PrefsFile()));
  EXPECT_EQ(saved.GetInt("isSound2DMuteBackground"), 1);
}

// The master mute is read from the store on every access; setting it saves, sets the global
// volume and tells subscribers. With it on, creation silences everything and the ad-close
// answers that restore the volume leave it at 0.
TEST_F(Music, MasterMute) {
  std::vector<bool> told;
  QZSound2D::OnMuteCallback.Subscribe([&](bool mute) { told.push_back(mute); });
  engine::PreferenceStore::Instance().SetInt("isSound2DMute", 1);
  EXPECT_TRUE(QZSound2D::Mute());
  Manager();
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.f);
  mossbay::QZUtils::Native_Callback("4#$#closed#$#55");
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.f);

  engine::PreferenceStore::Instance().SetInt("isSound2DMute", 0);
  EXPECT_FALSE(QZSound2D::Mute());
  QZSound2D::SetMute(true);
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.f);
  QZSound2D::SetMute(false);
  EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.f);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  engine::PreferenceStore saved;
  ASSERT_TRUE(saved.Open(PrefsFile()));
  EXPECT_EQ(saved.GetInt("isSound2DMute", -1), 0);
}

// The listener can be removed (leaving a camera's own) and created again, once.
TEST_F(Music, ListenerRemoveAndCreate) {
  QZSound2D* m = Manager();
  QZSound2D::RemoveAudioListener();
  EXPECT_EQ(m->audioListener(), nullptr);
  Frames(1, kDt);
  EXPECT_TRUE(m->sceneObject()->GetComponents<engine::AudioListener>().empty());
  QZSound2D::CreateAudioListener();
  QZSound2D::CreateAudioListener();
  EXPECT_NE(m->audioListener(), nullptr);
  EXPECT_EQ(m->sceneObject()->GetComponents<engine::AudioListener>().size(), 1u);
}

}  // namespace
