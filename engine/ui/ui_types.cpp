#include "engine/ui/ui_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_text.h"

namespace engine {

void RegisterUiTypes() {
  if (!Types::Find<Renderer>()) RegisterRendererTypes();
  Types::Register<Canvas>("Canvas")
      .Base<Renderer>()
      .Unique()
      .Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance);
  Types::Register<CanvasScaler>("CanvasScaler")
      .Base<Behaviour>()
      .Unique()
      .Requires<Canvas>()
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  Types::Register<Graphic>("Graphic")
      .Base<Behaviour>()
      .Field("color", &Graphic::color_)
      .Field("material", &Graphic::material_)
      .Field("raycastTarget", &Graphic::raycastTarget_);
  Types::Register<Image>("Image")
      .Base<Graphic>()
      .Unique()
      .Field("sprite", &Image::sprite_)
      .Field("type", &Image::type_)
      .Field("preserveAspect", &Image::preserveAspect_)
      .Field("fillCenter", &Image::fillCenter_)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillClockwise", &Image::fillClockwise_)
      .Field("pixelsPerUnitMultiplier", &Image::ppuMultiplier_);
  Types::Register<RawImage>("RawImage")
      .Base<Graphic>()
      .Unique()
      .Field("texture", &RawImage::texture_)
      .Field("uvRect", &RawImage::uvRect_);
  Types::Register<UiText>("Text")
      .Base<Graphic>()
      .Unique()
      .Field("text", &UiText::text_)
      .Field("font", &UiText::font_)
      .Field("fontSize", &UiText::fontSize_)
      .Field("alignment", &UiText::alignment_)
      .Field("wrap", &UiText::wrap_)
      .Field("bestFit", &UiText::bestFit_)
      .Field("minSize", &UiText::minSize_)
      .Field("maxSize", &UiText::maxSize_)
      .Field("lineSpacing", &UiText::lineSpacing_);
  Types::Register<AlphaGroup>("AlphaGroup")
      .Base<Behaviour>()
      .Field("alpha", &AlphaGroup::alpha_)
      .Field("interactable", &AlphaGroup::interactable)
      .Field("blocksRaycasts", &AlphaGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &AlphaGroup::ignoreParentGroups);
  Types::Register<RectMask>("RectMask").Base<Behaviour>().Unique();
  Types::Register<Mask>("Mask").Base<Behaviour>().Unique().Field("showMaskGraphic",
                                                                 &Mask::showMaskGraphic);
}

}  // namespace engine
