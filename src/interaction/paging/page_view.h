// A scroll view that snaps to whole pages: each child of the content is one page. A quick swipe
// or a drag past half the view turns the page; the content then glides to the page's position.
// The promotion page and the scripts each have their own copy (see paging_copies.h).
#pragma once

#include <memory>

#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_event.h"

namespace mossbay {

class IPage {
 public:
  virtual ~IPage() = default;
  virtual void ShowPage(int index) = 0;
};

// The phases of a layout rebuild; the pages are counted after layout.
enum class CanvasUpdate {
  Prelayout = 0,
  Layout = 1,
  PostLayout = 2,
  PreRender = 3,
  LatePreRender = 4
};

class PageIndicatorBase;

class PageViewBase : public engine::ScrollView,
                     public IPage,
                     public engine::PointerUpHandler,
                     public engine::PointerExitHandler {
 public:
  float pageDamp = 0.2f;  // share of the remaining distance covered per frame while gliding
  bool dragEnableOutSide = true;
  bool autoInit = true;
  engine::UiEvent<> onScrollOver;
  engine::UiEvent<> onPageChange;

  // Index of the last page.
  virtual int totalPage() const = 0;
  int currentPage() const { return m_currentPage; }

  void ShowPage(int index) override { GotoPage(index, true); }
  void GotoPage(int pageIndex, bool anim);
  void PrevPage();
  void NextPage();
  bool HasNextPage() const { return m_currentPage < totalPage(); }
  bool HasPrevPage() const { return m_currentPage > 0; }
  PageViewBase* Init();
  void Rebuild(CanvasUpdate phase);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnScroll(engine::PointerEventData&) override {}
  void OnFocus(bool focused) override;
  void OnLateUpdate() override;

  bool gliding() const { return _enableUpdate; }

 protected:
  virtual PageIndicatorBase* indicator() const = 0;
  virtual void Counted(int /*children*/) {}
  bool TakesHits() const;

  int m_currentPage = 0;
  engine::Vec2 m_end{0};
  bool _enableUpdate = false;
  bool m_drag = false;
  double m_dragTime = 0;
  engine::Vec2 m_contentPos{0};
  std::shared_ptr<engine::PointerEventData> m_dragEventData;
  bool m_isIn = false;
};

}  // namespace mossbay
