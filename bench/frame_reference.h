// The frame benchmark's packed reference: small polymorphic objects built back to back in one
// block. Their type lives in its own file, so the loop over them cannot be devirtualized and
// makes a real virtual call per item, as the frame must.
#pragma once

#include <memory>
#include <vector>

namespace benchsupport {

struct PackedItem {
  virtual ~PackedItem() = default;
  virtual void OnUpdate() = 0;
};

struct PackedItems {
  std::vector<PackedItem*> items;  // in memory order
  std::shared_ptr<void> storage;
};

// Items whose update does nothing, or adds to a counter of their own (`touching`).
PackedItems MakePackedItems(int count, bool touching = false);

}  // namespace benchsupport
