/*
 * Hands a benchmark loop its items as base pointers into one array, so the loop walks memory in
 * order while each concrete type stays hidden here.
 */
#include "frame_reference.h"

#include <benchmark/benchmark.h>

namespace benchsupport {
namespace {

struct Item final : PackedItem {
  void OnUpdate() override { benchmark::ClobberMemory(); }
};
struct Counting final : PackedItem {
  long count = 0;
  void OnUpdate() override {
    ++count;
    benchmark::ClobberMemory();
  }
};

template <class T>
PackedItems Make(int count) {
  std::shared_ptr<T[]> block(new T[static_cast<std::size_t>(count)]);
  PackedItems out;
  for (int i = 0; i < count; ++i) out.items.push_back(&block[static_cast<std::size_t>(i)]);
  // Converting to shared_ptr<void> keeps the array deleter, so the last copy still destroys the
  // items properly.
  out.storage = block;
  return out;
}

}  // namespace

PackedItems MakePackedItems(int count, bool touching) {
  return touching ? Make<Counting>(count) : Make<Item>(count);
}

}  // namespace benchsupport
