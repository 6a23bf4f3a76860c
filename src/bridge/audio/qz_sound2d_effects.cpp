// Sound effects: one source per overlapping play, reused once idle; the first two sources are
// kept for good and the rest are trimmed by the periodic check.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "src/bridge/audio/qz_sound2d.h"
#include "src/bridge/audio/qz_sound2d_state.h"

namespace mossbay {

using namespace sound2d_detail;

namespace {

float Now() {
  return static_cast<float>(engine::Time::RealtimeSinceStartup());
}

// Idle: not playing, not waiting out its delay, not paused, and past the minimum age. The
// source's own delay is asked too: the minimum age alone would let a later play take over (or
// the check destroy) an effect scheduled more than that far ahead. A source destroyed from
// outside counts as idle.
bool Idle(const QZSound2D::PlayingEffectInfo& e, float now) {
  const engine::AudioSource* source = e.Source.get();
  const bool busy = source && (source->isPlaying() || source->isDelayed());
  return !busy && !e.IsPause && now - e.StartTime > QZSound2D::EFFECT_MIN_PLAY_TIME;
}

void Silence(QZSound2D::PlayingEffectInfo& e) {
  e.IsPause = false;
  if (engine::AudioSource* source = e.Source.get()) {
    source->Stop();
    source->SetClip(nullptr);
  }
}

void DestroySource(QZSound2D::PlayingEffectInfo& e) {
  if (engine::AudioSource* source = e.Source.get()) engine::Destroy(source);
}

}  // namespace

std::int32_t QZSound2D::PlayEffect(const std::string& audioClip, bool loop, float volume,
                                   float delay) {
  if (!Instance()) return -1;
  // Loaded even when effects are muted.
  std::shared_ptr<engine::AudioClip> clip = LoadClip(audioClip);
  if (!clip) {
    engine::Log::Warning(kNotFound + audioClip);
    return -1;
  }
  return PlayEffect(std::move(clip), loop, volume, delay);
}

std::int32_t QZSound2D::PlayEffect(std::shared_ptr<engine::AudioClip> audioClip, bool loop,
                                   float volume, float delay) {
  QZSound2D* manager = Instance();
  if (!manager || !audioClip || MuteSoundEffect()) return -1;
  return manager->PlayNewEffect(std::move(audioClip), loop, volume, delay);
}

void QZSound2D::PlayEffectOneShot(const std::string& audioClip, float volume) {
  if (!Instance() || MuteSoundEffect()) return;
  std::shared_ptr<engine::AudioClip> clip = LoadClip(audioClip);
  if (!clip) {
    engine::Log::Warning(kNotFound + audioClip);
    return;
  }
  PlayEffectOneShot(std::move(clip), volume);
}

void QZSound2D::PlayEffectOneShot(std::shared_ptr<engine::AudioClip> audioClip, float volume) {
  QZSound2D* manager = Instance();
  if (!manager || MuteSoundEffect()) return;
  if (engine::AudioSource* bg = manager->bgAudioSource()) bg->PlayOneShot(audioClip, volume);
}

void QZSound2D::StopAllEffect() {
  if (QZSound2D* manager = Instance()) manager->StopAllEffectImmediate();
}

void QZSound2D::StopEffect(std::int32_t effectId) {
  if (effectId < 0) return;
  if (QZSound2D* manager = Instance()) manager->StopEffectImmediate(effectId);
}

bool QZSound2D::IsPlaying(std::int32_t effectId) {
  QZSound2D* manager = Instance();
  std::shared_ptr<PlayingEffectInfo> e = manager ? manager->QueryEffect(effectId) : nullptr;
  return e && e->Source && e->Source->isPlaying();
}

void QZSound2D::PauseEffect(std::int32_t effectId) {
  QZSound2D* manager = Instance();
  std::shared_ptr<PlayingEffectInfo> e = manager ? manager->QueryEffect(effectId) : nullptr;
  if (!e) return;
  if (e->Source) e->Source->Pause();
  e->IsPause = true;
}

void QZSound2D::ResumeEffect(std::int32_t effectId) {
  QZSound2D* manager = Instance();
  std::shared_ptr<PlayingEffectInfo> e = manager ? manager->QueryEffect(effectId) : nullptr;
  if (!e) return;
  if (e->Source) e->Source->Play();
  e->IsPause = false;
}

std::shared_ptr<QZSound2D::PlayingEffectInfo> QZSound2D::FindEffect(std::int32_t effectId) {
  QZSound2D* manager = Instance();
  return manager ? manager->QueryEffect(effectId) : nullptr;
}

std::shared_ptr<QZSound2D::PlayingEffectInfo> QZSound2D::QueryEffect(std::int32_t effectId) const {
  auto it = m_allEffectDict.find(effectId);
  return it == m_allEffectDict.end() ? nullptr : it->second;
}

std::int32_t QZSound2D::PlayNewEffect(std::shared_ptr<engine::AudioClip> audioClip, bool loop,
                                      float volume, float delay) {
  const float now = Now();
  std::shared_ptr<PlayingEffectInfo> entry;
  for (auto it = m_allEffectDict.begin(); it != m_allEffectDict.end(); ++it) {
    // Only a live source can be reused; a dead one waits for the periodic check.
    if (it->second->Source.usable() && Idle(*it->second, now)) {
      entry = it->second;
      m_allEffectDict.erase(it);  // its old id becomes unknown
      break;
    }
  }
  if (!entry) {
    engine::AudioSource* source = sceneObject()->AddComponent<engine::AudioSource>();
    source->SetPlayOnCreate(false);
    const bool inPool = m_allEffectDict.size() < static_cast<std::size_t>(EFFECT_SOURCE_POOL_SIZE);
    entry = std::make_shared<PlayingEffectInfo>(source, now, inPool, 0);
  }
  entry->StartTime = now;
  entry->KeyEffectId = ++m_lastEffectId;
  engine::AudioSource* source = entry->Source.get();
  source->SetLoop(loop);
  source->SetClip(std::move(audioClip));
  source->SetVolume(volume);
  source->PlayDelayed(delay);
  m_allEffectDict[entry->KeyEffectId] = entry;
  return entry->KeyEffectId;
}

void QZSound2D::StopEffectImmediate(std::int32_t effectId) {
  auto it = m_allEffectDict.find(effectId);
  if (it == m_allEffectDict.end()) return;
  Silence(*it->second);
  if (it->second->IsInPool) return;  // pool entries stay, stopped, under their id
  DestroySource(*it->second);
  m_allEffectDict.erase(it);
}

void QZSound2D::StopAllEffectImmediate() {
  for (auto& [id, e] : m_allEffectDict) Silence(*e);
  std::erase_if(m_allEffectDict, [](const auto& item) {
    if (item.second->IsInPool) return false;
    DestroySource(*item.second);
    return true;
  });
}

void QZSound2D::CheckEffectAudioSource() {
  if (m_allEffectDict.size() <= static_cast<std::size_t>(EFFECT_SOURCE_POOL_SIZE)) return;
  const float now = Now();
  std::erase_if(m_allEffectDict, [now](const auto& item) {
    PlayingEffectInfo& e = *item.second;
    if (e.IsInPool || !Idle(e, now)) return false;
    DestroySource(e);
    return true;
  });
}

}  // namespace mossbay
