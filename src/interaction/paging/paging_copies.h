// The two copies of the paged view: the promotion page's and the one scripts use. They differ
// in how pages are counted, the dots' size and spacing, and the click relay on the dots.
#pragma once

#include "src/interaction/paging/page_indicator.h"
#include "src/interaction/paging/page_view.h"

namespace mossbay {

namespace MoreGame::UI {

class PageIndicator : public PageIndicatorBase {
 public:
  bool isInit = false;  // dots are built only once the owner has set this

 protected:
  float SizeFactor() const override { return 15; }
  float Step() const override { return m_PageItemWidth + 5 * space; }
  bool MayBuild() const override { return isInit; }
  bool AlwaysReparent() const override { return false; }
  void HookClick(engine::SceneObject* dot) override;
};

class PageView : public PageViewBase {
 public:
  engine::Ref<PageIndicator> pageIndicator;
  int totalPage() const override;

 protected:
  PageIndicatorBase* indicator() const override { return pageIndicator.get(); }
};

}  // namespace MoreGame::UI

namespace TesselEngine::UI {

class PageIndicator : public PageIndicatorBase {
 protected:
  float SizeFactor() const override { return 100; }
  float Step() const override { return m_PageItemWidth + space; }
  bool AlwaysReparent() const override { return true; }
  void HookClick(engine::SceneObject* dot) override;
};

class PageView : public PageViewBase {
 public:
  engine::Ref<PageIndicator> pageIndicator;
  int m_totalPage = 0;
  int totalPage() const override { return m_totalPage; }

 protected:
  PageIndicatorBase* indicator() const override { return pageIndicator.get(); }
  void Counted(int children) override { m_totalPage = children - 1; }
};

}  // namespace TesselEngine::UI

// Describes both copies to the type registry.
void RegisterPagingTypes();

}  // namespace mossbay
