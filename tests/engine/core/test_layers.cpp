#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Layers;

class LayersTest : public testing_support::EngineTest {};

// Layer 0 is named from the start; other names come from the app and go with a reset.
TEST_F(LayersTest, NamesMapBothWaysAndResetToTheDefault) {
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("UI"), -1);
  EXPECT_EQ(Layers::NameToLayer(""), -1);
  ASSERT_TRUE(Layers::SetName(31, "UI"));
  EXPECT_EQ(Layers::NameToLayer("UI"), 31);
  EXPECT_EQ(Layers::LayerToName(31), "UI");
  EXPECT_EQ(Layers::LayerToName(7), "");
  engine::StaticReset::RunAll();
  EXPECT_EQ(Layers::NameToLayer("UI"), -1);
  EXPECT_EQ(Layers::LayerToName(0), "Default");
}

// A layer outside 0 to 31, or a name taken by another layer, is refused and changes nothing.
TEST_F(LayersTest, OutOfRangeLayersAndTakenNamesAreRefused) {
  EXPECT_FALSE(Layers::SetName(32, "X"));
  EXPECT_FALSE(Layers::SetName(-1, "X"));
  EXPECT_EQ(Layers::LayerToName(-1), "");
  EXPECT_EQ(Layers::LayerToName(32), "");
  EXPECT_FALSE(Layers::SetName(3, "Default"));
  EXPECT_EQ(Layers::LayerToName(3), "");
  EXPECT_TRUE(Layers::SetName(0, "Default"));
  EXPECT_TRUE(Logged("already names layer 0"));
}

}  // namespace
