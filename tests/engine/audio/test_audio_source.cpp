#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/document.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::SceneObject;

// Frames of a quarter second keep every sum of deltas exact.
constexpr float kDt = 0.25f;

class Audio : public testing_support::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RegisterAudioTypes();
    object = SceneObject::Create("Speaker");
    source = object->AddComponent<AudioSource>();
  }
  void Run(int frames) { Frames(frames, kDt); }
  AudioSource* WithClip(float seconds, bool loop = false) {
    source->SetClip(AudioClip::Create("clip", seconds));
    source->SetLoop(loop);
    return source;
  }
  SceneObject* object = nullptr;
  AudioSource* source = nullptr;
};

// Play, pause (Play or UnPause resume where it stopped), stop rewinds; time runs at the pitch.
TEST_F(Audio, PlayPauseStopAndTimeAtPitch) {
  WithClip(10);
  EXPECT_FALSE(source->isPlaying());  // playOnCreate found no clip when it was added
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  Run(2);
  EXPECT_FLOAT_EQ(source->time(), 0.5f);
  source->SetPitch(2);
  Run(1);
  EXPECT_FLOAT_EQ(source->time(), 1.0f);

  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  Run(2);
  EXPECT_FLOAT_EQ(source->time(), 1.0f);
  source->Play();
  Run(1);
  EXPECT_FLOAT_EQ(source->time(), 1.5f);
  source->Pause();
  Run(1);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  Run(1);
  EXPECT_FLOAT_EQ(source->time(), 2.0f);

  source->Play();  // a playing source restarts
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  Run(1);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  Run(1);
  EXPECT_FLOAT_EQ(source->time(), 0.f);

  source->SetPitch(99);
  EXPECT_FLOAT_EQ(source->pitch(), AudioSource::kMaxPitch);
  source->SetVolume(-2);
  EXPECT_FLOAT_EQ(source->volume(), 0.f);
}

// A looping source wraps at the clip's end; a non-looping one stops there and rewinds.
TEST_F(Audio, LoopWrapsAndOnceStopsAtTheEnd) {
  struct Case {
    bool loop;
    float pitch;
    int frames;
    bool playing;
    float time;
  };
  const Case cases[] = {
      {false, 1, 3, true, 0.75f}, {false, 1, 4, false, 0},   {false, 3, 2, false, 0},
      {true, 1, 4, true, 0},      {true, 1, 5, true, 0.25f}, {true, 3, 2, true, 0.5f},
      {true, 3, 9, true, 0.75f},
  };
  for (const Case& c : cases) {
    WithClip(1, c.loop);
    source->SetPitch(c.pitch);
    source->Play();
    Run(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing) << c.loop << " " << c.pitch << " " << c.frames;
    EXPECT_NEAR(source->time(), c.time, 1e-5) << c.loop << " " << c.pitch << " " << c.frames;
    source->Stop();
  }
}

// PlayDelayed starts from 0 in the frame its delay ran out, with the overshoot already played;
// until then the source does not count as playing. A pause holds the delay too.
TEST_F(Audio, PlayDelayedStartsInTheRightFrame) {
  WithClip(5);
  source->PlayDelayed(0.5f);
  EXPECT_FALSE(source->isPlaying());
  Run(1);
  EXPECT_FALSE(source->isPlaying());
  Run(1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  Run(1);
  EXPECT_FLOAT_EQ(source->time(), 0.25f);

  source->SetPitch(2);
  source->PlayDelayed(0.4f);  // restarts: delays run on the clock, the clip at the pitch
  Run(1);
  source->Pause();
  Run(4);
  EXPECT_FALSE(source->isPlaying());
  source->UnPause();
  Run(1);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-6);  // 0.1 s past the delay at pitch 2
}

// A state change in the middle of the frames counts from that frame's moment: a clip started
// during an update has played nothing by the end of that frame.
TEST_F(Audio, PlayDuringAFrameCountsFromThatFrame) {
  struct Starter : engine::Behaviour {
    AudioSource* target = nullptr;
    int frame = 0;
    void OnUpdate() override {
      if (++frame == 2) target->Play();
    }
  };
  WithClip(5);
  object->AddComponent<Starter>()->target = source;
  Run(2);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
  Run(1);
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
}

// One-shots play beside the clip, at the pitch, and end after their length; Stop ends them.
TEST_F(Audio, OneShotsEndAfterTheirClip) {
  auto shortClip = AudioClip::Create("pop", 0.5f);
  auto longClip = AudioClip::Create("whoosh", 1.0f);
  source->PlayOneShot(shortClip, 0.5f);
  source->PlayOneShot(longClip);
  EXPECT_FALSE(source->isPlaying());  // the source's own clip is not playing
  ASSERT_EQ(source->oneShots().size(), 2u);
  EXPECT_FLOAT_EQ(source->oneShots()[0].volumeScale, 0.5f);
  Run(1);
  EXPECT_EQ(source->oneShots().size(), 2u);
  Run(1);
  ASSERT_EQ(source->oneShots().size(), 1u);
  EXPECT_EQ(source->oneShots()[0].clip, longClip);
  source->Pause();
  Run(4);
  EXPECT_EQ(source->oneShots().size(), 1u);
  source->UnPause();
  source->SetPitch(2);
  Run(1);
  EXPECT_TRUE(source->oneShots().empty());

  source->PlayOneShot(longClip);
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(Logged("no clip"));
  source->Stop();
  EXPECT_TRUE(source->oneShots().empty());
}

// The listener's global volume is clamped to 0..1; its pause holds every source in place.
TEST_F(Audio, ListenerVolumeAndPause) {
  object->AddComponent<AudioListener>();
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.f);
  AudioListener::SetVolume(0);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.f);
  AudioListener::SetVolume(3);
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.f);

  WithClip(5)->Play();
  source->PlayOneShot(AudioClip::Create("pop", 0.5f));
  Run(1);
  AudioListener::SetPaused(true);
  Run(4);
  EXPECT_FLOAT_EQ(source->time(), 0.25f);
  EXPECT_EQ(source->oneShots().size(), 1u);
  AudioListener::SetPaused(false);
  Run(1);
  EXPECT_FLOAT_EQ(source->time(), 0.5f);
  EXPECT_TRUE(source->oneShots().empty());

  AudioListener::SetVolume(0.5f);
  engine::StaticReset::RunAll();
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.f);
}

// Disabling stops a source; enabling plays it again when playOnCreate is set. A disabled
// source refuses to play. A new clip stops the old one.
TEST_F(Audio, EnableDisableAndClipChange) {
  WithClip(5)->Play();
  Run(1);
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(Logged("disabled audio source"));
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);

  source->SetPlayOnCreate(false);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_FALSE(source->isPlaying());

  source->Play();
  Run(1);
  source->SetClip(source->clip());  // the same clip changes nothing
  EXPECT_TRUE(source->isPlaying());
  source->SetClip(AudioClip::Create("other", 2));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->time(), 0.f);
}

// A document describes a source by its fields; the clip comes from the asset resolver, and a
// source with playOnCreate plays once created. Copies get the fields, not the play state.
TEST_F(Audio, DocumentsDescribeSources) {
  auto music = AudioClip::Create("music", 30);
  engine::AssetResolver resolve = [&](std::string_view path, std::type_index) {
    return path == "audio/music.wav" ? std::shared_ptr<engine::Object>(music) : nullptr;
  };
  std::string error;
  auto tmpl = engine::Template::Parse(R"({"objects": [{"id": 1, "name": "Music",
      "components": [{"id": 2, "type": "AudioSource", "fields": {
        "clip": {"asset": "audio/music.wav"}, "loop": true, "volume": 0.25, "pitch": 1.5,
        "mute": true, "playOnCreate": true}},
        {"id": 3, "type": "AudioListener"}]}]})",
                                      "music.template", resolve, &error);
  ASSERT_TRUE(tmpl) << error;
  SceneObject* root = engine::Instantiate(*tmpl);
  ASSERT_TRUE(root) << (lines.empty() ? "" : lines.back().text);
  auto* s = root->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(root->GetComponent<AudioListener>());
  EXPECT_EQ(s->clip(), music);
  EXPECT_TRUE(s->loop());
  EXPECT_TRUE(s->mute());
  EXPECT_FLOAT_EQ(s->volume(), 0.25f);
  EXPECT_TRUE(s->isPlaying());
  Run(2);
  EXPECT_FLOAT_EQ(s->time(), 0.75f);

  s->SetPlayOnCreate(false);
  SceneObject* copy = engine::Instantiate(root);
  auto* c = copy->GetComponent<AudioSource>();
  EXPECT_EQ(c->clip(), music);
  EXPECT_FLOAT_EQ(c->pitch(), 1.5f);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_FLOAT_EQ(c->time(), 0.f);
}

}  // namespace
