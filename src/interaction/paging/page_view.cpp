/*
 * Turns drags, swipes and calls into page changes and glides the content to the chosen page. Init
 * sets the pivot, counts the pages and builds the dots. OnEndDrag picks a neighbour through
 * PrevPage or NextPage, and both go through GotoPage. GotoPage stores the target in m_end, and
 * OnLateUpdate moves the content there while _enableUpdate is set. While m_drag is set, the base
 * scroll view's update runs instead.
 */
#include "src/interaction/paging/page_view.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "src/interaction/paging/page_indicator.h"

namespace mossbay {
namespace {

// A swipe shorter in time and longer in distance than these turns the page at once.
constexpr float kSwipeDistance = 50;
constexpr double kSwipeSeconds = 0.2;

bool MoreThanOneTouch() {
  return engine::Input::TouchCount() > 1;
}

}  // namespace

bool PageViewBase::TakesHits() const {
  engine::Graphic* g = sceneObject()->GetComponent<engine::Graphic>();
  return g && g->raycastTarget();
}

PageViewBase* PageViewBase::Init() {
  engine::UiTransform* c = content.get();
  if (!c || c->childCount() == 0) return this;
  if (horizontal)
    c->SetPivot({0, 0.5f});
  else if (vertical)
    c->SetPivot({0.5f, 1});
  // Must come before totalPage is read below, since a copy may store its page count in this call.
  Counted(c->childCount());
  if (PageIndicatorBase* dots = indicator()) {
    dots->SetIPage(this);
    // totalPage is the index of the last page, hence the extra one for the number of dots.
    dots->Build(totalPage() + 1);
  }
  return this;
}

void PageViewBase::Rebuild(CanvasUpdate phase) {
  // The base view keeps no layout state of its own to rebuild.
  if (phase != CanvasUpdate::PostLayout) return;
  if (engine::Application::IsPlaying() && autoInit) Init();
}

void PageViewBase::GotoPage(int pageIndex, bool anim) {
  // Ends a running drag even when the page stays the same, so OnLateUpdate goes back to gliding.
  m_drag = false;
  if (pageIndex == m_currentPage) return;
  if (pageIndex < 0 || pageIndex > totalPage()) return;
  // The count may be stale (scripts count at Init): a page that is gone is not a target.
  engine::UiTransform* c = content.get();
  engine::Transform* page = c && pageIndex < c->childCount() ? c->GetChild(pageIndex) : nullptr;
  auto* pageRect = dynamic_cast<engine::UiTransform*>(page);
  if (!pageRect) return;
  m_currentPage = pageIndex;
  // The content moves opposite to the page: a page at x 800 is shown with the content at x -800.
  m_end = -pageRect->anchoredPosition();
  _enableUpdate = true;
  onPageChange.Invoke();
  if (PageIndicatorBase* dots = indicator()) dots->ShowPage(pageIndex);
  // Without animation the content lands here and the glide is switched off, so onScrollOver is not
  // raised for this turn.
  if (!anim) {
    _enableUpdate = false;
    SetContentAnchoredPosition(m_end);
  }
}

void PageViewBase::PrevPage() {
  if (m_currentPage > 0) GotoPage(m_currentPage - 1, true);
}

void PageViewBase::NextPage() {
  if (m_currentPage < totalPage()) GotoPage(m_currentPage + 1, true);
}

void PageViewBase::OnBeginDrag(engine::PointerEventData& e) {
  if (MoreThanOneTouch() || !TakesHits() || e.button != engine::PointerButton::Left) return;
  if (!content) return;
  m_drag = true;
  // Set at the start of the drag so that a drag which turns no page still glides back to m_end
  // after the release.
  _enableUpdate = true;
  m_isIn = true;
  m_contentPos = content->anchoredPosition();
  m_dragTime = engine::Time::RealtimeSinceStartup();
  ScrollView::OnBeginDrag(e);
}

void PageViewBase::OnDrag(engine::PointerEventData& e) {
  // m_isIn is set again only by the next OnBeginDrag, so with dragEnableOutSide off, leaving the
  // view stops the drag's movement even if the pointer returns.
  if (MoreThanOneTouch() || (!dragEnableOutSide && !m_isIn)) return;
  m_dragEventData = e.shared_from_this();
  if (TakesHits()) ScrollView::OnDrag(e);
}

// Reached from the end of a drag, from OnPointerUp and from OnFocus; m_drag lets just the first of
// them act, so one gesture turns at most one page.
void PageViewBase::OnEndDrag(engine::PointerEventData& e) {
  if (!TakesHits() || e.button != engine::PointerButton::Left || !m_drag) return;
  m_drag = false;
  ScrollView::OnEndDrag(e);
  engine::UiTransform* c = content.get();
  engine::UiTransform* view = viewRect();
  if (!c || !view) return;
  const bool quick = engine::Time::RealtimeSinceStartup() - m_dragTime < kSwipeSeconds;
  const engine::Vec2 swipe = e.position - e.pressPosition;
  const engine::Vec2 moved = c->anchoredPosition() - m_contentPos;
  const engine::Rect r = view->rect();
  if (horizontal) {
    // A 60 unit swipe within 0.15 seconds turns the page, while a slower drag in a view 600 wide
    // must move the content by more than 300.
    if (quick && std::abs(swipe.x) > kSwipeDistance) {
      if (swipe.x >= 0.5f)
        PrevPage();
      else if (swipe.x <= -0.5f)
        NextPage();
    } else if (moved.x > r.width * 0.5f) {
      PrevPage();
    } else if (moved.x < -r.width * 0.5f) {
      NextPage();
    }
  } else if (vertical) {
    if (quick && std::abs(swipe.y) > kSwipeDistance) {
      // Vertical pages run downwards, so an upward swipe, with positive y, goes to the next page.
      if (swipe.y >= 0.5f)
        NextPage();
      else if (swipe.y <= -0.5f)
        PrevPage();
    } else if (moved.y > r.height * 0.5f) {
      NextPage();
    } else if (moved.y < -r.height * 0.5f) {
      PrevPage();
    }
  }
}

void PageViewBase::OnPointerUp(engine::PointerEventData& e) {
  OnEndDrag(e);
}

void PageViewBase::OnPointerExit(engine::PointerEventData&) {
  m_isIn = false;
}

void PageViewBase::OnFocus(bool focused) {
  if (focused) return;
  m_isIn = false;
  // Losing focus ends the drag with the last event seen, so the view does not stay in the dragging
  // state if no release arrives.
  if (std::shared_ptr<engine::PointerEventData> last = m_dragEventData) OnEndDrag(*last);
}

void PageViewBase::OnLateUpdate() {
  if (m_drag) {
    ScrollView::OnLateUpdate();
    return;
  }
  engine::UiTransform* c = content.get();
  if (!_enableUpdate || !c || (!horizontal && !vertical)) return;
  const engine::Vec2 at = c->anchoredPosition();
  const float gap = horizontal ? std::abs(at.x - m_end.x) : std::abs(at.y - m_end.y);
  // A damp outside (0, 1] (or not a number) would overshoot or never arrive: it lands at once.
  const float damp = std::isfinite(pageDamp) && pageDamp > 0 ? std::fmin(pageDamp, 1.f) : 1.f;
  if (gap > 1) {
    // Covers a share of what is left each frame: with a damp of 0.2 a gap of 100 becomes 80, then
    // 64. The last unit is closed in one step below.
    SetContentAnchoredPosition(at + (m_end - at) * damp);
    return;
  }
  SetContentAnchoredPosition(m_end);
  // Cleared before the event, so a listener that calls GotoPage starts a new glide that stays
  // switched on.
  _enableUpdate = false;
  onScrollOver.Invoke();
}

}  // namespace mossbay
