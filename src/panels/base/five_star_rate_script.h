// The rate-for-reward button the scripts place in a screen: shown only while the device side
// offers it and the app is not yet reviewed, it opens the store's rating page when tapped and
// shows its close cross after the device side's countdown. Coming back to the app more than
// five seconds after opening the page counts as a review: stored, and OnFinishRate raised once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "src/bridge/qz_application.h"
#include "src/foundation/core/event.h"

namespace mossbay {

namespace ORVEL::MODULE::FiveStarsRate {
// The device side's offer settings (answer of action 148).
struct RewardModel {
  bool ifButtShow = false;
  std::int32_t buttCloseCountdown = 0;
};
}  // namespace ORVEL::MODULE::FiveStarsRate

class FiveStarRateScript : public engine::Behaviour {
 public:
  using RewardModel = ORVEL::MODULE::FiveStarsRate::RewardModel;
  static constexpr const char* RATE_KEY = "Is_Reviewed_Store";
  static constexpr const char* RATE_TIME_KEY = "FiveStartRewardTime";
  static constexpr std::int32_t REWARD_TIME = 5;  // seconds

  engine::Ref<engine::RawImage> closeBtn;
  std::function<void()> OnFinishRate;
  std::string url;
  std::optional<RewardModel> data;  // last read

  // Not reviewed yet and the device side offers the button; keeps the answer in `data`.
  bool IsShowRate();
  // The button's tap: the rating page when online, else the network message.
  void OnRateClicked();
  // The app came back to the foreground.
  void OnEnterForeground();

  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine Appear();
  void Unsubscribe();

  engine::Ref<QZApplication> app_;
  EventHandle background_ = 0, foreground_ = 0;
};

}  // namespace mossbay
