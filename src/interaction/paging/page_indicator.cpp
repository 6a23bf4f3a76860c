/*
 * Lays out a row of dot images under the indicator and moves the highlight when the page turns.
 * Build sizes and places the dots, and m_prevPage decides which one gets the selected sprite. A
 * tap runs from the click relay through OnPageItemClick to the page's ShowPage; the page view then
 * calls ShowPage here, which swaps the two sprites.
 */
#include "src/interaction/paging/page_indicator.h"

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"

namespace mossbay {

// The cast finds the component behind the interface; a page that is not a component leaves the
// owner null, so iPage answers null for it.
void PageIndicatorBase::SetIPage(IPage* page) {
  m_IPage = page;
  pageOwner_ = dynamic_cast<engine::Component*>(page);
}

IPage* PageIndicatorBase::iPage() const {
  return pageOwner_ ? m_IPage : nullptr;
}

void PageIndicatorBase::Build(int count) {
  if (!MayBuild() || !defaultState || !selectedState) return;
  if (static_cast<int>(children.size()) == count) return;
  const float factor = SizeFactor();
  // A sprite without a positive pixels-per-unit counts as 1, which keeps the divisions below from
  // dividing by zero.
  const float ppu = defaultState->pixelsPerUnit > 0 ? defaultState->pixelsPerUnit : 1;
  m_PageItemWidth = defaultState->rect.width / ppu * factor;
  m_PageItemHeight = defaultState->rect.height / ppu * factor;
  engine::Transform* self = sceneObject()->transform();
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* dot = i < static_cast<int>(children.size()) ? children[i].get() : nullptr;
    const bool fresh = dot == nullptr;
    if (fresh) {
      dot = engine::SceneObject::CreateUi("PageItem", sceneObject()->scene());
      dot->AddComponent<engine::Image>();
    }
    engine::Image* image = dot->GetComponent<engine::Image>();
    if (!image) image = dot->AddComponent<engine::Image>();
    if (interactive) HookClick(dot);
    image->SetSprite(i == m_prevPage ? selectedState : defaultState);
    if (material) image->SetMaterial(material);
    auto* t = static_cast<engine::UiTransform*>(dot->transform());
    t->SetSizeDelta({m_PageItemWidth, m_PageItemHeight});
    if (AlwaysReparent() || t->parent() != self) t->SetParent(self, false);
    dot->SetName("PageItem");
    t->SetLocalScale({1, 1, 1});
    // With a step of width plus space, three dots of width 10 and space 2 land at -12, 0 and 12.
    const float x = i * Step() - (count - 1) * (m_PageItemWidth + space) * 0.5f;
    t->SetAnchoredPosition({x, 0});
    if (i < static_cast<int>(children.size()))
      children[i] = dot;
    else
      children.push_back(dot);
  }
}

// An index without a child is ignored, so ShowPage may run before Build; m_prevPage is still
// recorded and Build highlights that dot.
void PageIndicatorBase::SetDot(int index, const std::shared_ptr<engine::Sprite>& sprite) {
  engine::Transform* self = sceneObject()->transform();
  if (index < 0 || index >= self->childCount()) return;
  if (engine::Image* image = self->GetChild(index)->sceneObject()->GetComponent<engine::Image>())
    image->SetSprite(sprite);
}

void PageIndicatorBase::ShowPage(int index) {
  if (index == m_prevPage) return;
  SetDot(m_prevPage, defaultState);
  SetDot(index, selectedState);
  m_prevPage = index;
}

void PageIndicatorBase::OnPageItemClick(engine::SceneObject* dot) {
  IPage* page = iPage();
  if (!page || !dot || engine::Input::TouchCount() >= 2) return;
  // The sibling index serves as the page number, so the dots must be the indicator's first
  // children, in page order.
  page->ShowPage(dot->transform()->GetSiblingIndex());
}

}  // namespace mossbay
