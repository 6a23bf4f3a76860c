/*
 * Turns a list of UI children into cell positions, and resizes a rectangle to the content it
 * holds. Rebuild first applies an active fitter on the same object, then reads the rectangle, lets
 * ShapeFor pick columns and rows, and moves the children. The order matters, because the fitter
 * may change that rectangle. The fitter asks the grid for its sizes through SizeWith, which shares
 * ShapeFor and SizeOf but moves nothing, so the two classes do not call each other in a loop.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

namespace {

// Rounds up for positive numbers: 7 children in 3 columns give (7 + 2) / 3 = 3 rows. A divisor of
// 0 or less returns a undivided.
int CeilDiv(int a, int b) {
  return b > 0 ? (a + b - 1) / b : a;
}

// How many cells of `cell` with `gap` between them fit in `length`; at least 1.
int Fitting(float length, float cell, float gap) {
  // n cells take n * cell + (n - 1) * gap, so with one more gap added to the length each cell
  // costs one step: length 320, cell 100 and gap 10 give 330 / 110 = 3.
  const float step = cell + gap;
  // The negated test also catches NaN, which fails every comparison.
  if (!(step > 0) || !std::isfinite(length)) return 1;
  const float n = std::floor((length + gap + 0.001f) / step);
  if (!(n >= 1)) return 1;
  // Capped before the cast, since converting a float too large for int is undefined.
  return n > 100000 ? 100000 : static_cast<int>(n);
}

// 0 left, 0.5 centre, 1 right; rows: 0 upper, 0.5 middle, 1 lower.
Vec2 AlignmentOf(TextAnchor a) {
  // Relies on the anchors being numbered row by row, three to a row: value 5 gives 5 % 3 = 2, so 1
  // across, and 5 / 3 = 1, so 0.5 down.
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) / 2, static_cast<float>(i / 3) / 2};
}

}  // namespace

GridLayoutGroup::Shape GridLayoutGroup::ShapeFor(int count, Vec2 size) const {
  if (count <= 0) return {};
  const int fixed = std::max(1, constraintCount);
  const Vec2 inner(size.x - paddingLeft - paddingRight, size.y - paddingTop - paddingBottom);
  int columns = 0, rows = 0;
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      columns = fixed;
      rows = CeilDiv(count, fixed);
      break;
    case GridConstraint::FixedRowCount:
      rows = fixed;
      columns = CeilDiv(count, fixed);
      break;
    case GridConstraint::Flexible:
      if (startAxis == GridAxis::Horizontal) {
        columns = Fitting(inner.x, cellSize.x, spacing.x);
        rows = CeilDiv(count, columns);
      } else {
        rows = Fitting(inner.y, cellSize.y, spacing.y);
        columns = CeilDiv(count, rows);
      }
      break;
  }
  // A line along the start axis holds no more cells than there are children.
  if (startAxis == GridAxis::Horizontal) {
    columns = std::min(columns, count);
    // Worked out again from the reduced columns: 2 children with 4 fixed columns become 2 columns
    // and 1 row. Unused columns would otherwise widen the block that Rebuild aligns and mirrors.
    rows = CeilDiv(count, columns);
  } else {
    rows = std::min(rows, count);
    columns = CeilDiv(count, rows);
  }
  return {columns, rows};
}

Vec2 GridLayoutGroup::SizeOf(int columns, int rows) const {
  auto extent = [](int n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0; };
  return {paddingLeft + paddingRight + extent(columns, cellSize.x, spacing.x),
          paddingTop + paddingBottom + extent(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::Children(std::vector<UiTransform*>& out) const {
  out.clear();
  const Transform* t = transform();
  if (!t) return;
  for (int i = 0; i < t->childCount(); ++i) {
    auto* c = dynamic_cast<UiTransform*>(t->GetChild(i));
    // Skipped children take no cell, so the ones after them move up. The order of the rest is the
    // transform's child order.
    if (c && c->sceneObject()->activeSelf() && !c->sceneObject()->IsMarkedForDestroy())
      out.push_back(c);
  }
}

Vec2 GridLayoutGroup::SizeWith(bool preferred) const {
  std::vector<UiTransform*> kids;
  Children(kids);
  const int n = static_cast<int>(kids.size());
  if (n == 0) return SizeOf(0, 0);
  const int fixed = std::max(1, constraintCount);
  // Columns here express the width asked for, not the current layout: 5 flexible children ask for
  // 1 column at minimum and ceil(sqrt(5)) = 3 preferred. The rows below come from the present
  // rectangle instead.
  int columns = preferred ? static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) : 1;
  if (constraint == GridConstraint::FixedColumnCount) columns = fixed;
  if (constraint == GridConstraint::FixedRowCount) columns = CeilDiv(n, fixed);
  auto* self = dynamic_cast<UiTransform*>(transform());
  const Shape now = ShapeFor(n, self ? Vec2(self->rect().width, self->rect().height) : Vec2(0));
  return SizeOf(columns, now.rows);
}

Vec2 GridLayoutGroup::minSize() const {
  return SizeWith(false);
}
Vec2 GridLayoutGroup::preferredSize() const {
  return SizeWith(true);
}

void GridLayoutGroup::Rebuild() {
  auto* self = dynamic_cast<UiTransform*>(transform());
  if (!self) return;
  if (auto* fitter = sceneObject()->GetComponent<ContentSizeFitter>())
    if (fitter->IsActiveAndEnabled()) fitter->Apply();
  Children(children_);
  const int n = static_cast<int>(children_.size());
  if (n == 0) return;
  const Rect r = self->rect();
  const Shape shape = ShapeFor(n, {r.width, r.height});
  const Vec2 block = SizeOf(shape.columns, shape.rows) -
                     Vec2(paddingLeft + paddingRight, paddingTop + paddingBottom);
  const Vec2 room(r.width - paddingLeft - paddingRight, r.height - paddingTop - paddingBottom);
  // The fraction of the spare room put before the block: room 500, block 320 and 0.5 shift it by
  // 90.
  const Vec2 align = AlignmentOf(childAlignment);
  // From the rectangle's upper left corner, x right and y down.
  const Vec2 start(paddingLeft + (room.x - block.x) * align.x,
                   paddingTop + (room.y - block.y) * align.y);
  const int corner = static_cast<int>(startCorner);
  const bool flipX = corner % 2 == 1, flipY = corner / 2 == 1;
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == GridAxis::Horizontal) {
      x = i % shape.columns;
      y = i / shape.columns;
    } else {
      y = i % shape.rows;
      x = i / shape.rows;
    }
    // Mirrors the index inside the block, so column 0 of 3 becomes 2 and a short last row stays
    // against the starting side.
    if (flipX) x = shape.columns - 1 - x;
    if (flipY) y = shape.rows - 1 - y;
    UiTransform* c = children_[i];
    const Vec2 pivot = c->pivot();
    // The position is that of the child's pivot, measured from the parent's upper left corner with
    // y up, hence the minus sign. A 100 by 100 first cell with a centred pivot and no offset lands
    // at (50, -50).
    const Vec2 at(start.x + x * (cellSize.x + spacing.x) + cellSize.x * pivot.x,
                  -(start.y + y * (cellSize.y + spacing.y) + cellSize.y * (1 - pivot.y)));
    // Every setter makes the child's meshes stale: only what changed is set.
    if (c->anchorMin() != Vec2(0, 1)) c->SetAnchorMin({0, 1});
    if (c->anchorMax() != Vec2(0, 1)) c->SetAnchorMax({0, 1});
    if (c->sizeDelta() != cellSize) c->SetSizeDelta(cellSize);
    if (c->anchoredPosition() != at) c->SetAnchoredPosition(at);
  }
}

void GridLayoutGroup::OnLateUpdate() {
  Rebuild();
}
void GridLayoutGroup::OnEnable() {
  Rebuild();
}

void ContentSizeFitter::Apply() {
  auto* self = dynamic_cast<UiTransform*>(transform());
  if (!self) return;
  // A text fills in only the preferred size, so MinSize on a text asks for 0.
  Vec2 least(0), wanted(0);
  auto* grid = sceneObject()->GetComponent<GridLayoutGroup>();
  auto* text = sceneObject()->GetComponent<UiText>();
  if (grid && grid->enabled()) {
    least = grid->minSize();
    wanted = grid->preferredSize();
  } else if (text && text->enabled()) {
    wanted = text->preferredSize();
  } else {
    return;
  }
  const FitMode modes[2] = {horizontalFit, verticalFit};
  for (int a = 0; a < 2; ++a) {
    if (modes[a] == FitMode::Unconstrained) continue;
    const float size = modes[a] == FitMode::MinSize ? least[a] : wanted[a];
    // Read again for each axis, as the previous pass may have resized the rectangle.
    const Rect r = self->rect();
    if (std::isfinite(size) && size != (a == 0 ? r.width : r.height))
      self->SetSizeWithCurrentAnchors(a, size);
  }
}

void ContentSizeFitter::OnLateUpdate() {
  Apply();
}
void ContentSizeFitter::OnEnable() {
  Apply();
}

}  // namespace engine
