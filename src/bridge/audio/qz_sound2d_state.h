// Private to src/bridge/audio: the audio manager's per-run static state, cleared by StaticReset.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace mossbay {

class QZSound2D;

namespace sound2d_detail {

inline constexpr const char* kMuteKey = "isSound2DMute";
inline constexpr const char* kMuteSoundEffectKey = "isSound2DMuteSoundEffect";
inline constexpr const char* kMuteBackgroundKey = "isSound2DMuteBackground";
inline constexpr const char* kNotFound = "QZSound2D: not found audio clip ";

struct Sound2DState {
  engine::Ref<QZSound2D> s_instance;
  std::string s_lastPlayingBgMusicName;
  bool muteSoundEffectGetted = false;
  bool muteSoundEffect = false;
  bool muteBackgroundGetted = false;
  bool muteBackground = false;
  QZSound2D::ClipLoader clipLoader;  // the resource facade, once installed
};

Sound2DState& State();

}  // namespace sound2d_detail
}  // namespace mossbay
