/*
 * Plays background music through one looping audio source and keeps the mute switches in the
 * preference store. The first component created becomes the instance that the static calls find in
 * State(); without it the music and listener calls do nothing, while the switches can still be
 * read and set. Music asked for by name goes through LoadClip to PlayBackgroundClip, and its name
 * is remembered so that a repeated request is ignored. A reset registered at start-up restores
 * State() and the public statics.
 */
#include "src/bridge/audio/qz_sound2d.h"

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/storage/preference_store.h"
#include "src/bridge/audio/qz_sound2d_state.h"

namespace mossbay {

using namespace sound2d_detail;

std::string QZSound2D::audioClipPathPrefix = "Audio/";
Event<bool> QZSound2D::OnMuteCallback;

namespace sound2d_detail {

// A function-local static is built on first use, so the registration below can take its address
// during static initialisation.
Sound2DState& State() {
  static Sound2DState state;
  return state;
}

}  // namespace sound2d_detail

namespace {

// Registered at start-up: the public statics can be changed without touching State() first.
const bool kResetRegistered = [] {
  engine::StaticReset::Register(&State(), [] {
    // One assignment replaces the instance link, clip loader, last music name and cached switches
    // together.
    State() = Sound2DState{};
    QZSound2D::audioClipPathPrefix = "Audio/";
    QZSound2D::OnMuteCallback.Clear();
  });
  return true;
}();

void StoreSwitch(const char* key, bool on) {
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  prefs.SetInt(key, on ? 1 : 0);
  prefs.Save();
}

bool ReadSwitch(const char* key) {
  return engine::PreferenceStore::Instance().GetInt(key) == 1;
}

}  // namespace

QZSound2D::PlayingEffectInfo::PlayingEffectInfo(engine::Ref<engine::AudioSource> source,
                                                float startTime, bool isInPool,
                                                std::int32_t keyEffectId)
    : Source(std::move(source)),
      StartTime(startTime),
      IsInPool(isInPool),
      KeyEffectId(keyEffectId) {}

QZSound2D* QZSound2D::Instance() {
  return State().s_instance.get();
}

std::shared_ptr<engine::AudioClip> QZSound2D::LoadClip(const std::string& name) {
  const std::string path = audioClipPathPrefix + name;
  // A loader that is set takes over completely: a null from it does not fall back to Resources.
  // With the default prefix, "theme" is looked up as "Audio/theme".
  if (const ClipLoader& loader = State().clipLoader) return loader(path);
  return engine::Resources::Load<engine::AudioClip>(path);
}

void QZSound2D::SetClipLoader(ClipLoader loader) {
  State().clipLoader = std::move(loader);
}

void QZSound2D::OnCreate() {
  (void)kResetRegistered;
  // A second component stops here with no listener or music source of its own, and static calls
  // keep reaching the first.
  if (Instance()) return;
  State().s_instance = this;
  InitAudioListener();
  // The overall mute works on the listener's volume and the background mute on the source, so both
  // stored switches are applied separately here.
  engine::AudioListener::SetVolume(Mute() ? 0.f : 1.f);
  engine::AudioSource* bg = sceneObject()->AddComponent<engine::AudioSource>();
  bg->SetLoop(true);
  bg->SetPlayOnCreate(false);
  bg->SetMute(MuteBackground());
  m_bgAudioSource = bg;
}

void QZSound2D::OnStart() {
  CallRepeating("CheckEffectAudioSource", 1.f, 1.f, [this] { CheckEffectAudioSource(); });
}

// --- background music ----------------------------------------------------------------------

void QZSound2D::PlayBackgroundMusic(const std::string& audioClip, float volume, float delay) {
  QZSound2D* manager = Instance();
  if (!manager) return;
  Sound2DState& s = State();
  // Checked before loading, so repeating the current name neither reloads nor restarts the music,
  // and the new volume and delay are ignored. An empty name also returns here while no name is
  // remembered.
  if (audioClip == s.s_lastPlayingBgMusicName) return;
  std::shared_ptr<engine::AudioClip> clip = LoadClip(audioClip);
  engine::Log::Info("PlayBackgroundMusic " + audioClipPathPrefix + audioClip);
  // A missing clip leaves the current music and the remembered name as they were, so the same
  // request can be tried again.
  if (!clip) {
    engine::Log::Info(kNotFound + audioClip);
    return;
  }
  manager->PlayBackgroundClip(std::move(clip), volume, delay);
  s.s_lastPlayingBgMusicName = audioClip;
}

void QZSound2D::PlayBackgroundMusic(std::shared_ptr<engine::AudioClip> audioClip, float volume,
                                    float delay) {
  QZSound2D* manager = Instance();
  if (!manager) return;
  // Other music replaces the one started by name, so that name may start it again.
  State().s_lastPlayingBgMusicName.clear();
  manager->PlayBackgroundClip(std::move(audioClip), volume, delay);
}

void QZSound2D::PlayBackgroundClip(std::shared_ptr<engine::AudioClip> clip, float volume,
                                   float delay) {
  engine::AudioSource* bg = m_bgAudioSource.get();
  if (!bg) return;
  bg->SetClip(std::move(clip));
  bg->SetVolume(volume);
  bg->PlayDelayed(delay);
  // Muted music is still started, so SetMuteBackground(false) can make it heard without another
  // play call.
  if (MuteBackground()) bg->SetMute(true);
}

void QZSound2D::SetBackgroundMusicVolume(float volume) {
  if (engine::AudioSource* bg = Instance() ? Instance()->bgAudioSource() : nullptr) {
    // Holds only until the next PlayBackgroundClip, which sets its own volume.
    bg->SetVolume(volume);
  }
}

void QZSound2D::StopBackgroundMusic() {
  if (!Instance()) return;
  // If the name stayed, playing the same music again would return early and remain silent.
  State().s_lastPlayingBgMusicName.clear();
  if (engine::AudioSource* bg = Instance()->bgAudioSource()) bg->Stop();
}

void QZSound2D::PauseBackgroundMusic() {
  // The name is kept, so asking for the same name does not continue paused music;
  // ResumeBackgroundMusic does.
  if (engine::AudioSource* bg = Instance() ? Instance()->bgAudioSource() : nullptr) bg->Pause();
}

void QZSound2D::ResumeBackgroundMusic() {
  if (engine::AudioSource* bg = Instance() ? Instance()->bgAudioSource() : nullptr) bg->Play();
}

// --- mute switches -------------------------------------------------------------------------

bool QZSound2D::Mute() {
  return ReadSwitch(kMuteKey);
}

void QZSound2D::SetMute(bool mute) {
  StoreSwitch(kMuteKey, mute);
  engine::AudioListener::SetVolume(mute ? 0.f : 1.f);
  // Raised last, so a handler that calls Mute() already reads the new value.
  OnMuteCallback.Raise(mute);
}

bool QZSound2D::MuteSoundEffect() {
  Sound2DState& s = State();
  // The separate flag tells "not read yet" from "off"; after the first read the store is not asked
  // again.
  if (!s.muteSoundEffectGetted) {
    s.muteSoundEffect = ReadSwitch(kMuteSoundEffectKey);
    s.muteSoundEffectGetted = true;
  }
  return s.muteSoundEffect;
}

void QZSound2D::SetMuteSoundEffect(bool mute) {
  Sound2DState& s = State();
  s.muteSoundEffect = mute;
  s.muteSoundEffectGetted = true;
  StoreSwitch(kMuteSoundEffectKey, mute);
}

bool QZSound2D::MuteBackground() {
  Sound2DState& s = State();
  if (!s.muteBackgroundGetted) {
    s.muteBackground = ReadSwitch(kMuteBackgroundKey);
    s.muteBackgroundGetted = true;
  }
  return s.muteBackground;
}

void QZSound2D::SetMuteBackground(bool mute) {
  Sound2DState& s = State();
  s.muteBackground = mute;
  s.muteBackgroundGetted = true;
  StoreSwitch(kMuteBackgroundKey, mute);
  // Without an instance only the stored switch changes, and OnCreate applies it to the source
  // later.
  if (engine::AudioSource* bg = Instance() ? Instance()->bgAudioSource() : nullptr) {
    bg->SetMute(mute);
  }
}

// --- listener ------------------------------------------------------------------------------

void QZSound2D::RemoveAudioListener() {
  if (QZSound2D* manager = Instance()) manager->DeleteAudioListener();
}

void QZSound2D::CreateAudioListener() {
  if (QZSound2D* manager = Instance()) manager->InitAudioListener();
}

void QZSound2D::InitAudioListener() {
  // Repeated CreateAudioListener calls keep the listener already held instead of adding another.
  if (m_audioListener) return;
  m_audioListener = sceneObject()->AddComponent<engine::AudioListener>();
}

void QZSound2D::DeleteAudioListener() {
  if (engine::AudioListener* listener = m_audioListener.get()) engine::Destroy(listener);
  // Cleared here so that a following CreateAudioListener gets past the check in InitAudioListener
  // and adds a new one.
  m_audioListener.reset();
}

void RegisterSound2DTypes() {
  engine::RegisterAudioTypes();
  engine::Types::Register<QZSound2D>("QZSound2D").Base<engine::Behaviour>();
}

}  // namespace mossbay
