/*
 * Checks that a deform animation moves a mesh's vertices, carries over to a linked mesh in another
 * skin, and is refused with the place named when malformed. RigWithDeform splices a deform into
 * the shared rig's text, and DeformAt plays the parsed "flap" animation to a given time and reads
 * back the glove slot's vertices.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

namespace skeleton_test {
namespace {

// The rig with one more animation that moves the glove mesh's third vertex by (2, 4) over a
// second.
std::string RigWithDeform(const std::string& deform) {
  std::string rig = kRig;
  // The anchor must match kRig's spelling and spacing exactly. The new animation goes in first,
  // hence the comma after it, and moves "wave" and "lift" to indexes 1 and 2.
  const std::string anchor = R"("animations": [)";
  rig.insert(rig.find(anchor) + anchor.size(),
             R"({"name": "flap", "slots": [{"slot": 2, "deform": [)" + deform + "]}]},");
  return rig;
}

// Each frame is a time and six offsets, an x and y for each of the glove's three vertices.
const char* kFlap = R"({"attachment": "glove",
    "frames": [[0, [0, 0, 0, 0, 0, 0]], [1, [0, 0, 0, 0, 2, 4]]]})";

// Each call plays from the start with a state of its own, so time is absolute. World transforms
// aren't updated here.
std::vector<float> DeformAt(engine::Skeleton& skeleton, std::shared_ptr<engine::SkeletonData> data,
                            float time) {
  engine::AnimationState state(data);
  state.SetAnimation(0, "flap", false);
  state.Update(time);
  state.Apply(skeleton);
  return skeleton.FindSlot("glove")->deform();
}

TEST(SkeletonDeform, MovesTheMeshAndItsLinkedMeshes) {
  auto data = ParseRig(ParseAtlas(PageTexture()), RigWithDeform(kFlap));
  ASSERT_TRUE(data);
  engine::Skeleton skeleton(data);
  skeleton.SetSlotsToSetupPose();
  // Deform holds whole positions, not offsets: half of (2, 4) added to the vertex (1, 1) gives (2,
  // 3).
  EXPECT_EQ(DeformAt(skeleton, data, 0.5f), (std::vector<float>{0, 0, 1, 0, 2, 3}));
  // DeformAt only set the local pose; the world positions below need the bones' world transforms.
  skeleton.UpdateWorldTransform();
  engine::Slot& glove = *skeleton.FindSlot("glove");
  engine::Vec2 world[3];
  static_cast<const engine::VertexAttachment&>(*glove.attachment())
      .ComputeWorldVertices(skeleton, glove, world);
  const engine::Bone& hand = skeleton.bones()[static_cast<std::size_t>(glove.bone())];
  const engine::Vec2 want = hand.LocalToWorld({2, 3});
  EXPECT_NEAR(world[2].x, want.x, 1e-5f);
  EXPECT_NEAR(world[2].y, want.y, 1e-5f);

  // The blue skin's linked glove inherits the deformation; the setup pose clears it.
  ASSERT_TRUE(skeleton.SetSkin("blue"));
  skeleton.SetSlotsToSetupPose();
  // At the last frame the full offset applies: (1, 1) + (2, 4) = (3, 5).
  EXPECT_EQ(DeformAt(skeleton, data, 1.f), (std::vector<float>{0, 0, 1, 0, 3, 5}));
  skeleton.SetToSetupPose();
  engine::AnimationState state(data);
  state.SetAnimation(0, "flap", false);
  state.Update(0.f);
  // The deform is flap's only timeline, so front() is the one to reset. An empty list means no
  // deformation.
  data->FindAnimation("flap")->timelines().front()->SetupPose(skeleton);
  EXPECT_TRUE(skeleton.FindSlot("glove")->deform().empty());
}

TEST(SkeletonDeform, BadDeformsAreRefusedNamingThePlace) {
  struct Case {
    const char* name;
    std::string deform;
    const char* message;
  };
  // Each message is a fragment of the expected error. Three vertices need 6 offsets, and two
  // frames both at time 1 show that equal times are refused too.
  const Case cases[] = {
      {"not a mesh", R"({"attachment": "body", "frames": [[0, []]]})",
       "slots[0].deform[0].attachment"},
      {"unknown skin", R"({"attachment": "glove", "skin": "red", "frames": [[0, []]]})",
       "deform[0].skin"},
      {"offset count", R"({"attachment": "glove", "frames": [[0, [1, 2]]]})",
       "deform[0].frames[0][1]: expected 6 offsets"},
      {"times", R"({"attachment": "glove", "frames": [[1, [0,0,0,0,0,0]], [1, [0,0,0,0,0,0]]]})",
       "frames[1]: frame times must increase"},
      {"no frames", R"({"attachment": "glove"})", "deform[0].frames"},
  };
  auto atlas = ParseAtlas(PageTexture());
  for (const Case& c : cases) {
    std::string error;
    // Called directly because ParseRig would report the expected null as a failure.
    auto data = engine::SkeletonData::Parse(
        RigWithDeform(c.deform), "hero.skel",
        [&](std::string_view path) { return path == "hero.atlas" ? atlas : nullptr; }, &error);
    EXPECT_FALSE(data) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace skeleton_test
