// The embedded more-games icon: a random promoted app's icon on the object's raw image, changed
// every 600 frames, with an optional corner mark; a tap (at most one per 60 frames, never at the
// end of a drag) opens the app's link or the device's more-games dialog. Shows and taps are
// reported to the device side with the entry's kind.
#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"
#include "src/foundation/core/event.h"
#include "src/panels/promotion/more_game_c.h"
#include "src/panels/promotion/rounded_corners.h"

namespace mossbay {

class EmbededMoreGameScript : public engine::Behaviour {
 public:
  static constexpr int kClickFrames = 60;
  static constexpr int kIconFrames = 600;
  static constexpr float kMarkRound = 15;

  MoreGameType moreGameType = MoreGameType::moregame_butt_game_own;  // "MoreGameType"
  bool IsShowAdCornerMark = false;
  float CornerSizeScale = 0.3f;
  bool isClickable = true;
  bool isDragged = false;
  std::string mCurrentUrl;
  engine::Ref<engine::RawImage> _rawImage;
  engine::Ref<RoundedCorners> _RoundScript;
  engine::Ref<engine::RawImage> mMarker;
  engine::Ref<engine::AudioSource> mAudioSource;

  void SetGameIcon();
  void SetCornerMark(const std::string& markType, float roundAngle);
  void PlayClickSound();
  void OnPointerUp();
  void OnBeginDrag();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Unhook();
  EventHandle upHandle_ = 0;
  EventHandle dragHandle_ = 0;
};

void RegisterEmbededMoreGameTypes();

}  // namespace mossbay
