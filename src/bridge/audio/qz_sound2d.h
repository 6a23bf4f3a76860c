// The app's non-positional sound: one looping background-music channel and any number of sound
// effects, each play identified by an integer id. It lives on the application object for the
// whole run; the first instance is the manager and the static operations (called by scripts)
// act on it. Without a manager they do nothing and answer the neutral values (-1, false, null).
// Three user mute switches are kept in the preference store. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "src/foundation/core/event.h"

namespace mossbay {

class QZSound2D : public engine::Behaviour {
 public:
  // Effect sources kept (never destroyed) once created.
  static constexpr int EFFECT_SOURCE_POOL_SIZE = 2;
  // Seconds a source must have been started for before it may be reused or trimmed, so a
  // source that is waiting out a delay is not taken.
  static constexpr float EFFECT_MIN_PLAY_TIME = 0.1f;

  // One effect source the manager holds, keyed by the id of its latest play.
  struct PlayingEffectInfo {
    PlayingEffectInfo(engine::Ref<engine::AudioSource> source, float startTime, bool isInPool,
                      std::int32_t keyEffectId);
    engine::Ref<engine::AudioSource> Source;
    float StartTime = 0;  // real seconds since start-up of the latest play
    bool IsInPool = false;
    std::int32_t KeyEffectId = 0;
    bool IsPause = false;
  };

  // Put in front of every clip name before loading; scripts may change it.
  static std::string audioClipPathPrefix;
  // Raised with the new value when the master mute is set.
  static Event<bool> OnMuteCallback;

  // Background music. By name: the same name as the music last started by name is ignored; a
  // missing clip leaves the current music playing.
  static void PlayBackgroundMusic(const std::string& audioClip, float volume = 1, float delay = 0);
  static void PlayBackgroundMusic(std::shared_ptr<engine::AudioClip> audioClip, float volume = 1,
                                  float delay = 0);
  static void SetBackgroundMusicVolume(float volume);
  static void StopBackgroundMusic();
  static void PauseBackgroundMusic();
  static void ResumeBackgroundMusic();

  // Effects: the id of the play, or -1 when nothing plays (no manager, muted, missing clip).
  static std::int32_t PlayEffect(const std::string& audioClip, bool loop = false, float volume = 1,
                                 float delay = 0);
  static std::int32_t PlayEffect(std::shared_ptr<engine::AudioClip> audioClip, bool loop = false,
                                 float volume = 1, float delay = 0);
  // Once on the background source (its mute and volume apply); no id.
  static void PlayEffectOneShot(const std::string& audioClip, float volume = 1);
  static void PlayEffectOneShot(std::shared_ptr<engine::AudioClip> audioClip, float volume = 1);
  static void StopAllEffect();
  // Unknown (or negative) ids are ignored.
  static void StopEffect(std::int32_t effectId);
  static bool IsPlaying(std::int32_t effectId);
  static void PauseEffect(std::int32_t effectId);
  static void ResumeEffect(std::int32_t effectId);
  // The entry for the id, or null.
  static std::shared_ptr<PlayingEffectInfo> FindEffect(std::int32_t effectId);

  // Clips load through the resource facade, which sits above the bridge and installs itself
  // here; without it (bridge tests) they come from the built-in resources. Null restores that.
  using ClipLoader = std::function<std::shared_ptr<engine::AudioClip>(const std::string& path)>;
  static void SetClipLoader(ClipLoader loader);

  // Master mute ("isSound2DMute"), read from the preference store on every access. Setting it
  // saves the store, sets the global volume and raises OnMuteCallback.
  static bool Mute();
  static void SetMute(bool mute);
  // Effects mute ("isSound2DMuteSoundEffect"): read once, then cached. Playing effects go on.
  static bool MuteSoundEffect();
  static void SetMuteSoundEffect(bool mute);
  // Background mute ("isSound2DMuteBackground"): read once, then cached; applied to the
  // background source at once.
  static bool MuteBackground();
  static void SetMuteBackground(bool mute);

  // Destroys the manager's listener (so a camera's own can be the only one); CreateAudioListener
  // adds one again when the manager has none.
  static void RemoveAudioListener();
  static void CreateAudioListener();

  // Instance operations behind the statics.
  std::int32_t PlayNewEffect(std::shared_ptr<engine::AudioClip> audioClip, bool loop, float volume,
                             float delay);
  std::shared_ptr<PlayingEffectInfo> QueryEffect(std::int32_t effectId) const;
  void StopAllEffectImmediate();
  void StopEffectImmediate(std::int32_t effectId);
  // Destroys idle non-pool sources once more than EFFECT_SOURCE_POOL_SIZE are held. Runs every
  // second from the first frame on.
  void CheckEffectAudioSource();
  void InitAudioListener();
  void DeleteAudioListener();

  engine::AudioListener* audioListener() const { return m_audioListener.get(); }
  engine::AudioSource* bgAudioSource() const { return m_bgAudioSource.get(); }
  std::size_t effectCount() const { return m_allEffectDict.size(); }

  void OnCreate() override;
  void OnStart() override;

 private:
  // The accepted manager, or null.
  static QZSound2D* Instance();
  // The one place clips are loaded by name (prefix + name); null when missing.
  static std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name);
  void PlayBackgroundClip(std::shared_ptr<engine::AudioClip> clip, float volume, float delay);

  engine::Ref<engine::AudioListener> m_audioListener;
  engine::Ref<engine::AudioSource> m_bgAudioSource;
  std::int32_t m_lastEffectId = 1024;
  std::map<std::int32_t, std::shared_ptr<PlayingEffectInfo>> m_allEffectDict;
};

// Registers QZSound2D with the type registry.
void RegisterSound2DTypes();

}  // namespace mossbay
