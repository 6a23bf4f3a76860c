/*
 * Connects both paging copies to their click relays and describes them to the type registry. The
 * two HookClick overrides differ just in the relay type they pass to Hook, which sends a dot's
 * click on to OnPageItemClick. RegisterPagingTypes runs RegisterCopy once per copy, with a name
 * prefix that keeps the equally named classes apart.
 */
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_types.h"
#include "src/foundation/ui/event_trigger_listener.h"
#include "src/interaction/paging/paging_copies.h"
#include "src/interaction/relays/event_trigger_listener.h"

namespace mossbay {
namespace {

// Subscribes the indicator's click handler to a relay's click, kept only while the indicator
// lives (the dots may outlive it).
template <typename Relay>
void Hook(PageIndicatorBase* indicator, engine::SceneObject* dot) {
  Relay* relay = Relay::Get(dot);
  if (!relay) return;
  engine::Ref<PageIndicatorBase> self(indicator);
  relay->OnClick.Subscribe([self](engine::SceneObject* o, engine::PointerEventData*) {
    if (PageIndicatorBase* i = self.get()) i->OnPageItemClick(o);
  });
}

// Registers the view; answers the indicator's builder for the copy's own fields.
template <typename View, typename Indicator>
engine::TypeBuilder<Indicator> RegisterCopy(const std::string& prefix) {
  auto indicator = engine::Types::Register<Indicator>(prefix + "PageIndicator");
  // A pointer to an inherited member has the base class in its type, so the shared fields are cast
  // to members of the copy being registered.
  indicator.template Base<engine::Behaviour>()
      .Field("defaultState", static_cast<std::shared_ptr<engine::Sprite> Indicator::*>(
                                 &PageIndicatorBase::defaultState))
      .Field("selectedState", static_cast<std::shared_ptr<engine::Sprite> Indicator::*>(
                                  &PageIndicatorBase::selectedState))
      .Field("interactive", static_cast<bool Indicator::*>(&PageIndicatorBase::interactive))
      .Field("space", static_cast<float Indicator::*>(&PageIndicatorBase::space))
      .Field("material", static_cast<std::shared_ptr<engine::Material> Indicator::*>(
                             &PageIndicatorBase::material));
  engine::Types::Register<View>(prefix + "PageView")
      .template Base<engine::ScrollView>()
      .Field("pageIndicator", &View::pageIndicator)
      .Field("pageDamp", static_cast<float View::*>(&PageViewBase::pageDamp))
      .Field("dragEnableOutSide", static_cast<bool View::*>(&PageViewBase::dragEnableOutSide))
      .Field("autoInit", static_cast<bool View::*>(&PageViewBase::autoInit));
  // Handing the builder back lets the caller chain fields that one copy alone has, such as isInit.
  return indicator;
}

}  // namespace

void MoreGame::UI::PageIndicator::HookClick(engine::SceneObject* dot) {
  Hook<ORVEL::MODULE::EventTriggerListener>(this, dot);
}

// Counts at each call, so pages added or removed after Init are seen at once. Three children give
// 2; no children give -1, which leaves GotoPage no valid index; missing content gives 0.
int MoreGame::UI::PageView::totalPage() const {
  engine::UiTransform* c = content.get();
  return c ? c->childCount() - 1 : 0;
}

void TesselEngine::UI::PageIndicator::HookClick(engine::SceneObject* dot) {
  Hook<EventTriggerListener>(this, dot);
}

void RegisterPagingTypes() {
  // Both views name ScrollView as their base, so the UI types are registered first if it is not
  // known yet.
  if (!engine::Types::Find<engine::ScrollView>()) engine::RegisterUiTypes();
  RegisterCopy<MoreGame::UI::PageView, MoreGame::UI::PageIndicator>("MoreGame.UI.")
      .Field("isInit", &MoreGame::UI::PageIndicator::isInit);
  RegisterCopy<TesselEngine::UI::PageView, TesselEngine::UI::PageIndicator>("TesselEngine.UI.");
}

}  // namespace mossbay
