#include "src/panels/promotion/promotion_panel_types.h"

#include "engine/core/type_registry.h"
#include "engine/ui/ui_types.h"
#include "src/panels/promotion/embeded_more_game_script.h"
#include "src/panels/promotion/icon_script.h"
#include "src/panels/promotion/more_game_buttons.h"

namespace mossbay {

void RegisterPromotionPanelTypes() {
  if (!engine::Types::Find<engine::RawImage>()) engine::RegisterUiTypes();
  RegisterRoundedCornersType();
  engine::Types::Register<EmbededMoreGameScript>("EmbededMoreGameScript")
      .Base<engine::Behaviour>()
      .Field("MoreGameType", &EmbededMoreGameScript::moreGameType)
      .Field("IsShowAdCornerMark", &EmbededMoreGameScript::IsShowAdCornerMark)
      .Field("CornerSizeScale", &EmbededMoreGameScript::CornerSizeScale)
      .Field("mCurrentUrl", &EmbededMoreGameScript::mCurrentUrl);
  engine::Types::Register<MoreGameButtonScript>("MoreGameButtonScript")
      .Base<engine::Behaviour>()
      .Field("zh", &MoreGameButtonScript::zh)
      .Field("en", &MoreGameButtonScript::en)
      .Field("DefaultIcon", &MoreGameButtonScript::DefaultIcon)
      .Field("DefaultURL", &MoreGameButtonScript::DefaultURL)
      .Field("clickSound", &MoreGameButtonScript::clickSound)
      .Field("popupSound", &MoreGameButtonScript::popupSound);
  engine::Types::Register<MoreGameBigButton>("MoreGameBigButton")
      .Base<engine::Behaviour>()
      .Field("zh", &MoreGameBigButton::zh)
      .Field("en", &MoreGameBigButton::en);
  engine::Types::Register<IconScript>("IconScript")
      .Base<engine::Behaviour>()
      .Field("newIcon", &IconScript::newIcon)
      .Field("_rawImage", &IconScript::_rawImage)
      .Field("_defaultIcon", &IconScript::_defaultIcon);
}

}  // namespace mossbay
