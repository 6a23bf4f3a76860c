// Fixture for the debug tools: the GUI fixture with the tools' types registered.
#pragma once

#include "engine/gui/debug_tools.h"
#include "src/debug/debug_tools.h"
#include "tests/engine/gui/gui_fixture.h"

namespace debug_test {

class DebugTest : public gui_test::GuiTest {
 public:
  void SetUp() override {
    GuiTest::SetUp();
    if (IsSkipped()) return;
    mossbay::RegisterDebugToolTypes();
  }
};

}  // namespace debug_test
