#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/document.h"
#include "engine/core/scene_object.h"
#include "tests/engine/assets/resource_fixture.h"
#include "tests/engine/audio/wav_fixture.h"

namespace {

using engine::AudioClip;
using engine::Resources;

class WavResources : public assetstest::ResourcesTest {
 public:
  void SetUp() override {
    ResourcesTest::SetUp();
    engine::RegisterAudioTypes();
  }
};

// Once the audio types are registered, ".wav" files in the built-in resources load as clips by
// path without ending, with their length from the file, for clip and plain requests alike.
TEST_F(WavResources, WavFilesLoadAsClips) {
  Write("Sound/click.wav", audiotest::WavBytes(4000, 8000, 2));
  auto clip = Resources::Load<AudioClip>("Sound/click");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "click");
  EXPECT_EQ(clip->path(), "Sound/click");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(Resources::Load<engine::Asset>("Sound/click"), clip);
  EXPECT_EQ(Resources::Load("Sound/click", typeid(AudioClip)), clip);
  EXPECT_EQ(Resources::Load<engine::TextAsset>("Sound/click"), nullptr);
}

// A bad .wav is null with the file and the reason in the log.
TEST_F(WavResources, BadWavIsNullAndLogged) {
  std::string cut = audiotest::WavBytes(100);
  cut.resize(30);
  Write("Sound/cut.wav", cut);
  Write("Sound/text.wav", "hello");
  EXPECT_EQ(Resources::Load<AudioClip>("Sound/cut"), nullptr);
  EXPECT_EQ(Resources::Load<AudioClip>("Sound/text"), nullptr);
  EXPECT_TRUE(Logged("\"Sound/cut.wav\" is not a valid wav file: "));
  EXPECT_TRUE(Logged("\"Sound/text.wav\" is not a valid wav file: "));
}

// A template's source names its clip as an asset, resolved from the built-in resources.
TEST_F(WavResources, TemplatesReferToClips) {
  Write("Sound/loop.wav", audiotest::WavSeconds(2));
  Write("ui/speaker.template", R"({"objects": [{"name": "Speaker", "components": [
      {"type": "AudioSource", "fields": {"clip": {"asset": "Sound/loop.wav"}, "loop": true}}]}]})");
  auto tmpl = Resources::Load<engine::Template>("ui/speaker");
  ASSERT_TRUE(tmpl) << (lines.empty() ? "" : lines.back().text);
  engine::SceneObject* speaker = engine::Instantiate(*tmpl);
  ASSERT_NE(speaker, nullptr);
  auto* source = speaker->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip(), Resources::Load<AudioClip>("Sound/loop"));
  ASSERT_TRUE(source->clip());
  EXPECT_FLOAT_EQ(source->clip()->length(), 2.f);
  EXPECT_TRUE(source->isPlaying());  // playOnCreate
}

}  // namespace
