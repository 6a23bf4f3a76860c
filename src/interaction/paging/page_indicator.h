// A row of dots, one per page, the current one highlighted; when interactive a tapped dot turns
// its page view to that page.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "src/interaction/paging/page_view.h"

namespace mossbay {

class PageIndicatorBase : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Sprite> defaultState;
  std::shared_ptr<engine::Sprite> selectedState;
  bool interactive = true;
  float space = 0;
  float m_PageItemWidth = 0;
  float m_PageItemHeight = 0;
  std::shared_ptr<engine::Material> material;
  int m_prevPage = 0;
  std::vector<engine::Ref<engine::SceneObject>> children;
  int m_layer = 0;

  void Build(int count);
  void ShowPage(int index);
  void OnPageItemClick(engine::SceneObject* dot);
  // The page to notify; kept only while the component behind it lives.
  void SetIPage(IPage* page);
  IPage* iPage() const;

 protected:
  virtual float SizeFactor() const = 0;
  virtual float Step() const = 0;
  virtual bool MayBuild() const { return true; }
  virtual bool AlwaysReparent() const = 0;
  virtual void HookClick(engine::SceneObject* dot) = 0;

 private:
  void SetDot(int index, const std::shared_ptr<engine::Sprite>& sprite);
  IPage* m_IPage = nullptr;
  engine::Ref<engine::Component> pageOwner_;
};

}  // namespace mossbay
