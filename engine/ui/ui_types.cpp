/*
 * Describes the UI components to the type registry: a name, a base and the fields of each. Fields
 * are bound as pointers to members, so a write through them runs no setter; the components
 * themselves put such values in order later, as Slider and Toggle do in OnEnable and UiText does
 * in Layout. Types stand below the base they name when that base is registered here, and a new
 * type should keep to that order.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ray_caster.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_text.h"

namespace engine {

// Slider, Toggle and UiText declare this function a friend, because members bound here are private
// in them. A helper split out of it would not have that access, and neither would a function of
// the same name in an unnamed namespace.
void RegisterUiTypes() {
  // Canvas names Renderer as its base, so Renderer has to be known first. The check keeps it from
  // being registered a second time when that has already been done.
  if (!Types::Find<Renderer>()) RegisterRendererTypes();
  // Stands above CanvasScaler and GraphicRaycaster, which both list Canvas in Requires.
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
  // Base of Image, RawImage and Text below, which therefore do not list color, material or
  // raycastTarget again.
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
  // The class is UiText but the registered name is "Text". Only settings are listed; the atlas,
  // the layout and the size used are worked out from them. A fontSize outside the atlas limits is
  // stored as it is and clamped when Layout reads it.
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
  Types::Register<EventSystem>("EventSystem")
      .Base<Behaviour>()
      .Unique()
      .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  Types::Register<RayCaster>("RayCaster").Base<Behaviour>();
  Types::Register<GraphicRaycaster>("GraphicRaycaster")
      .Base<RayCaster>()
      .Unique()
      .Requires<Canvas>()
      .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
  // Base of Button, Toggle, Scrollbar, InputField and Slider, so a field added here concerns all
  // five.
  Types::Register<Selectable>("Selectable")
      .Base<Behaviour>()
      .Field("interactable", &Selectable::interactable_)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("selectedColor", &Selectable::selectedColor)
      .Field("disabledColor", &Selectable::disabledColor);
  Types::Register<Button>("Button").Base<Selectable>();
  // The list of toggles is not a field: toggles enter it themselves when they are enabled.
  Types::Register<ToggleGroup>("ToggleGroup")
      .Base<Behaviour>()
      .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // Writing isOn directly tells no listener and turns no other toggle off. The check graphic
  // catches up in Toggle::OnEnable, and ToggleGroup::EnsureValidState settles a group that has
  // several toggles on.
  Types::Register<Toggle>("Toggle")
      .Base<Selectable>()
      .Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group_);
  Types::Register<Scrollbar>("Scrollbar")
      .Base<Selectable>()
      .Field("handleRect", &Scrollbar::handleRect)
      .Field("direction", &Scrollbar::direction)
      .Field("value", &Scrollbar::value_)
      .Field("size", &Scrollbar::size_);
  // Has Behaviour as its base, not Selectable, so unlike Scrollbar it has no interactable flag or
  // state colours among its fields.
  Types::Register<ScrollView>("ScrollView")
      .Base<Behaviour>()
      .Field("content", &ScrollView::content)
      .Field("viewport", &ScrollView::viewport)
      .Field("horizontal", &ScrollView::horizontal)
      .Field("vertical", &ScrollView::vertical)
      .Field("movementType", &ScrollView::movementType)
      .Field("elasticity", &ScrollView::elasticity)
      .Field("inertia", &ScrollView::inertia)
      .Field("decelerationRate", &ScrollView::decelerationRate)
      .Field("scrollSensitivity", &ScrollView::scrollSensitivity)
      .Field("horizontalScrollbar", &ScrollView::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollView::verticalScrollbar)
      .Field("horizontalScrollbarVisibility", &ScrollView::horizontalScrollbarVisibility)
      .Field("verticalScrollbarVisibility", &ScrollView::verticalScrollbarVisibility);
  Types::Register<InputField>("InputField")
      .Base<Selectable>()
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("text", &InputField::text_)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("multiLine", &InputField::multiLine);
  // Because the members are written without clamping, the order of the fields does not matter:
  // value 5 stored while max_ is still 1 stays 5, and with maxValue 10 in place OnEnable keeps it.
  // Through the setters, SetValue(5) before SetMaxValue(10) would end at 1. grabOffset_ is left
  // out, as it only matters between a press and its drags.
  Types::Register<Slider>("Slider")
      .Base<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction_)
      .Field("minValue", &Slider::min_)
      .Field("maxValue", &Slider::max_)
      .Field("wholeNumbers", &Slider::whole_)
      .Field("value", &Slider::value_);
  // Each side of the padding is a field of its own, so all four are listed separately.
  Types::Register<GridLayoutGroup>("GridLayoutGroup")
      .Base<Behaviour>()
      .Unique()
      .Field("paddingLeft", &GridLayoutGroup::paddingLeft)
      .Field("paddingRight", &GridLayoutGroup::paddingRight)
      .Field("paddingTop", &GridLayoutGroup::paddingTop)
      .Field("paddingBottom", &GridLayoutGroup::paddingBottom)
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("childAlignment", &GridLayoutGroup::childAlignment)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
  Types::Register<ContentSizeFitter>("ContentSizeFitter")
      .Base<Behaviour>()
      .Unique()
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
