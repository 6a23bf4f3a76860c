// A grid layout: the active UI children of its object are placed in cells of one size, row by
// row or column by column from a chosen corner, inside the padding, and the block of cells is
// aligned in the rectangle. The column (or row) count is fixed or as many as fit. The layout
// runs late in the frame and moves a child only when its place changed, so a still grid costs
// no rebuilt meshes.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_text.h"

namespace engine {

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public Behaviour {
 public:
  int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;  // below 1 counts as 1

  // Columns and rows for `count` children in a rectangle of `size`.
  struct Shape {
    int columns = 0, rows = 0;
  };
  Shape ShapeFor(int count, Vec2 size) const;
  // The size the cells need (what a size fitter asks): the width of the fewest columns the grid
  // can have for the minimum, of a square-ish block (or the fixed count) preferred; the height
  // of the rows it has at its current width.
  Vec2 minSize() const;
  Vec2 preferredSize() const;

  // Lays the children out now (a size fitter on the object first fits the rectangle).
  void Rebuild();
  void OnLateUpdate() override;
  void OnEnable() override;

 private:
  void Children(std::vector<UiTransform*>& out) const;
  Vec2 SizeOf(int columns, int rows) const;
  Vec2 SizeWith(bool preferred) const;
  std::vector<UiTransform*> children_;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

// Sizes its own rectangle to what its content asks on each fitted axis: a grid layout on the
// object, or else its text (its laid-out size). Nothing is changed on an unconstrained axis.
class ContentSizeFitter : public Behaviour {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Apply();
  void OnLateUpdate() override;
  void OnEnable() override;
};

}  // namespace engine
