#include "frame_reference.h"

#include <benchmark/benchmark.h>

namespace benchsupport {
namespace {

struct Item final : PackedItem {
  void OnUpdate() override { benchmark::ClobberMemory(); }
};

}  // namespace

PackedItems MakePackedItems(int count) {
  std::shared_ptr<Item[]> block(new Item[static_cast<std::size_t>(count)]);
  PackedItems out;
  for (int i = 0; i < count; ++i) out.items.push_back(&block[static_cast<std::size_t>(i)]);
  out.storage = block;
  return out;
}

}  // namespace benchsupport
