/*
 * Describes the component types of the more-games panels to the engine's type registry, giving
 * each a name string, a base type and the members that can be reached by name. One function does
 * it all: it makes sure the engine's own UI types are present, lets the rounded-corner type
 * register itself, then works through the panel scripts. Each field string is paired with a
 * pointer to the C++ member, so the registry can find a member from text alone.
 */
#include "src/panels/promotion/promotion_panel_types.h"

#include "engine/core/type_registry.h"
#include "engine/ui/ui_types.h"
#include "src/panels/promotion/embeded_more_game_script.h"
#include "src/panels/promotion/icon_script.h"
#include "src/panels/promotion/interstitial_ui_script.h"
#include "src/panels/promotion/more_game_buttons.h"
#include "src/panels/promotion/promote_page_cells.h"
#include "src/panels/promotion/promote_ui_script.h"

namespace mossbay {

void RegisterPromotionPanelTypes() {
  // RawImage stands in for the whole set of engine UI types: if it can be found, the set counts as
  // registered and is not registered again.
  if (!engine::Types::Find<engine::RawImage>()) engine::RegisterUiTypes();
  RegisterRoundedCornersType();
  // The strings are separate from the C++ names and need not match them: "MoreGameType" leads to
  // the member moreGameType. Renaming a member therefore leaves its string alone, while changing a
  // string breaks lookups by the old one.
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
  // Only the template references and the two ConformX and ConformY flags are described. Running
  // state such as mPageView, t, _banners and LastSafeArea stays out, so it cannot be set by name
  // and starts from the defaults in the class.
  engine::Types::Register<PromoteUIScript>("PromoteUIScript")
      .Base<engine::Behaviour>()
      .Field("P2", &PromoteUIScript::P2)
      .Field("Mask", &PromoteUIScript::Mask)
      .Field("SafeArea", &PromoteUIScript::SafeArea)
      .Field("root", &PromoteUIScript::root)
      .Field("bannerRoot", &PromoteUIScript::bannerRoot)
      .Field("tableRoot", &PromoteUIScript::tableRoot)
      .Field("bannerView", &PromoteUIScript::bannerView)
      .Field("bgPanel", &PromoteUIScript::bgPanel)
      .Field("close", &PromoteUIScript::close)
      .Field("closeSound", &PromoteUIScript::closeSound)
      .Field("clickSound", &PromoteUIScript::clickSound)
      .Field("ConformX", &PromoteUIScript::ConformX)
      .Field("ConformY", &PromoteUIScript::ConformY);
  engine::Types::Register<BannerItemScript>("BannerItemScript")
      .Base<engine::Behaviour>()
      .Field("_rawImage", &BannerItemScript::_rawImage);
  engine::Types::Register<TableItemScript>("TableItemScript")
      .Base<engine::Behaviour>()
      .Field("icon", &TableItemScript::icon)
      .Field("appName", &TableItemScript::appName)
      .Field("desc", &TableItemScript::desc)
      .Field("buttonText", &TableItemScript::buttonText)
      .Field("installButton", &TableItemScript::installButton);
  engine::Types::Register<InterstitialUIScript>("InterstitialUIScript")
      .Base<engine::Behaviour>()
      .Field("close", &InterstitialUIScript::close)
      .Field("download", &InterstitialUIScript::download)
      .Field("image", &InterstitialUIScript::image)
      .Field("button_en", &InterstitialUIScript::button_en)
      .Field("button_zh", &InterstitialUIScript::button_zh);
}

}  // namespace mossbay
