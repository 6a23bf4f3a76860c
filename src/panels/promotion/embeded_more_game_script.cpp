/*
 * Shows a picture from the promotion manager on the object's raw image and turns pointer releases
 * into link openings. OnCreate finds the components, OnStart sets the first icon and subscribes to
 * pointer events, and OnUpdate works by frame number to allow clicks again and to swap the icon.
 * SetGameIcon leaves the current link in mCurrentUrl, which OnPointerUp opens later. A release
 * must pass two gates, isDragged and isClickable.
 */
#include "src/panels/promotion/embeded_more_game_script.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "src/bridge/ads/qz_utils_promote.h"
#include "src/bridge/platform/qz_channel_utils.h"
#include "src/bridge/platform/qz_utils_device.h"
#include "src/foundation/i18n/i18n.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/services/promotion/promote_manager.h"

namespace mossbay {

namespace {
constexpr const char* kPictureFolder = "MoreGame/";
}  // namespace

std::string_view MoreGameTypeName(MoreGameType type) {
  return type == MoreGameType::moregame_butt_main_entry ? "moregame_butt_main_entry"
                                                        : "moregame_butt_game_own";
}

void EmbededMoreGameScript::OnCreate() {
  _rawImage = sceneObject()->GetComponent<engine::RawImage>();
  if (_rawImage && !_RoundScript) _RoundScript = sceneObject()->GetOrAddComponent<RoundedCorners>();
  mAudioSource = sceneObject()->GetOrAddComponent<engine::AudioSource>();
}

void EmbededMoreGameScript::OnStart() {
  SetGameIcon();
  QZUtils::ReportMoreGameShow(MoreGameTypeName(moreGameType));
  // Drops any subscriptions still held, so one release cannot reach OnPointerUp twice.
  Unhook();
  if (auto* relay = ORVEL::MODULE::EventTriggerListener::Get(sceneObject())) {
    // The listeners reach the component through a Ref and do nothing when it yields null; a
    // captured bare pointer could dangle.
    engine::Ref<EmbededMoreGameScript> self(this);
    upHandle_ = relay->OnUp.Subscribe([self](engine::SceneObject*, engine::PointerEventData*) {
      if (EmbededMoreGameScript* s = self.get()) s->OnPointerUp();
    });
    dragHandle_ =
        relay->OnBeginDragging.Subscribe([self](engine::SceneObject*, engine::PointerEventData*) {
          if (EmbededMoreGameScript* s = self.get()) s->OnBeginDrag();
        });
  }
  if (IsShowAdCornerMark) SetCornerMark("ad", kMarkRound);
}

void EmbededMoreGameScript::Unhook() {
  auto* relay = sceneObject()->GetComponent<ORVEL::MODULE::EventTriggerListener>();
  if (relay) {
    relay->OnUp.Unsubscribe(upHandle_);
    relay->OnBeginDragging.Unsubscribe(dragHandle_);
  }
  // Zeroed so that a later Unhook, such as the one in OnDestroy, does not pass the old handles
  // again.
  upHandle_ = dragHandle_ = 0;
}

void EmbededMoreGameScript::OnDestroy() {
  Unhook();
}

void EmbededMoreGameScript::SetGameIcon() {
  PromoteManager* manager = PromoteManager::Instance();
  if (!manager) return;
  DisplayModel model = manager->GetRandomIcon();
  if (engine::RawImage* icon = _rawImage.get()) icon->SetTexture(model.icon);
  if (IsShowAdCornerMark && model.markType == "ad") SetCornerMark("ad", kMarkRound);
  if (RoundedCorners* round = _RoundScript.get())
    round->SetRadius(static_cast<float>(model.roundAngle));
  // An empty link leaves mCurrentUrl as it was, so the value already there serves as the default.
  if (model.link.empty()) {
    engine::Log::Info("MoreGame Internal open default: " + mCurrentUrl);
  } else {
    engine::Log::Info("MoreGame Internal open: " + model.link);
    mCurrentUrl = model.link;
  }
}

// Creates the mark on the first call and reuses it afterwards. The mark type is also the picture's
// name, with "cn" added for Chinese, so "ad" loads MoreGame/ad or MoreGame/adcn.
void EmbededMoreGameScript::SetCornerMark(const std::string& markType, float roundAngle) {
  engine::RawImage* icon = _rawImage.get();
  if (!mMarker) {
    if (icon) {
      auto* mark = engine::SceneObject::CreateUi("AdCornerMark");
      mark->transform()->SetParent(icon->transform(), false);
      auto* t = static_cast<engine::UiTransform*>(mark->transform());
      t->SetPivot({0, 0});
      t->SetLocalScale(engine::Vec3(1));
      t->SetLocalRotation(engine::Quat(1, 0, 0, 0));
      mMarker = mark->AddComponent<engine::RawImage>();
    } else {
      engine::Log::Error("No find ad conrner mark resource!");
    }
  }
  engine::RawImage* marker = mMarker.get();
  if (!marker || !icon) return;
  const std::string picture = I18N::isChinese() ? markType + "cn" : markType;
  // Loads only when the present texture's name differs from the wanted one, so a change of
  // language is picked up at the next call.
  if (!marker->texture() || marker->texture()->name() != picture) {
    auto tex = engine::Resources::Load<engine::Texture>(kPictureFolder + picture);
    if (!tex) {
      engine::Log::Error("No find ad conrner mark resource!");
      return;
    }
    marker->SetTexture(tex);
    marker->SetNativeSize();
  }
  const std::shared_ptr<engine::Texture>& tex = marker->texture();
  // Anchored to the icon's lower left corner, the width a share of the icon's.
  auto* t = marker->uiTransform();
  t->SetAnchorMin({0, 0});
  t->SetAnchorMax({0, 0});
  t->SetAnchoredPosition({0, 0});
  // With the default scale of 0.3, an icon 200 wide gets a mark 60 wide, and a 100 by 50 texture
  // makes that mark 30 high. A texture of zero width is treated as square, which avoids a division
  // by zero.
  const float width = icon->rect().width * CornerSizeScale;
  const float aspect =
      tex->width() > 0 ? static_cast<float>(tex->height()) / static_cast<float>(tex->width()) : 1;
  t->SetSizeDelta({width, width * aspect});
  marker->sceneObject()->GetOrAddComponent<RoundedCorners>()->SetBottomLeftOnly(roundAngle);
}

void EmbededMoreGameScript::PlayClickSound() {
  engine::AudioSource* source = mAudioSource.get();
  if (!source) return;
  if (auto clip =
          engine::Resources::Load<engine::AudioClip>(std::string(kPictureFolder) + "button"))
    source->PlayOneShot(clip);
}

void EmbededMoreGameScript::OnPointerUp() {
  // The release that ends a drag only clears the flag, so the next release can count as a click.
  if (isDragged) {
    isDragged = false;
    return;
  }
  if (!isClickable) return;
  PlayClickSound();
  // A missing channel name is treated as an empty one and so does not match.
  if (QZUtils::GetChannelName().value_or("") == "TOUTIAO" || mCurrentUrl.empty()) {
    QZUtils::ShowMoreGameDialog("", "");
  } else {
    QZUtils::OpenURL(mCurrentUrl);
  }
  PromoteManager* manager = PromoteManager::Instance();
  // The report waits for entry data, but the link or dialog has opened either way.
  if (manager && manager->IsEntryDataReady())
    QZUtils::ReportMoreGameClick(MoreGameTypeName(moreGameType));
  // Stays shut until OnUpdate meets a frame number divisible by 60: a click in frame 121 blocks
  // others until 180, and so does one in frame 179.
  isClickable = false;
}

void EmbededMoreGameScript::OnBeginDrag() {
  isDragged = true;
}

void EmbededMoreGameScript::OnUpdate() {
  // The count is the engine's, not one from this component's start, so the first icon swap can
  // come sooner than 600 frames after OnStart.
  const std::int64_t frame = engine::Time::FrameCount();
  if (frame % kClickFrames == 0) isClickable = true;
  if (frame % kIconFrames == 0 && _rawImage && PromoteManager::Instance()) SetGameIcon();
}

}  // namespace mossbay
