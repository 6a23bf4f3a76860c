// The host knows every component its documents and scripts may name, including those whose
// registration lives in a library nothing else in the host calls into.
#include <gtest/gtest.h>

#include "app/register_types.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

class RegisteredTypes : public testing_support::EngineTest {};

TEST_F(RegisteredTypes, LaunchComponentsOfBothLaunchLibrariesAreKnown) {
  mossbay::RegisterAppTypes();
  for (const char* name : {"GameLaunch", "GameManager", "StaticSplash", "LaunchSceneScript"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(engine::Types::Find(name), nullptr);
  }
}

}  // namespace
