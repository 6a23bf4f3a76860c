// The cells of the promotion page: a banner and an app row. Each reports its show when set up
// and its click, then opens the promoted app's link through the device side (which opens only
// http, https and store links).
#pragma once

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_text.h"
#include "src/services/promotion/promote_models.h"

namespace mossbay {

class BannerItemScript : public engine::Behaviour {
 public:
  engine::Ref<engine::RawImage> _rawImage;
  // `index` counts from 1 and names the cell in reports ("banner_" + index).
  void Setup(const DisplayModel& dm, int index);
  void OnCreate() override;
};

class TableItemScript : public engine::Behaviour {
 public:
  engine::Ref<engine::RawImage> icon;
  engine::Ref<engine::UiText> appName, desc, buttonText;
  engine::Ref<engine::Button> installButton;
  // `index` counts from 1 and names the cell in reports ("table_" + index).
  void Setup(const DisplayModel& dm, int index);
};

}  // namespace mossbay
