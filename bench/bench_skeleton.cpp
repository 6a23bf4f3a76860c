// 100 skeletons of 60 bones (six chains of ten), each bone carrying a quad, playing a looping
// animation that turns every bone: the engine's per-frame pose and mesh update (state update
// and apply, world transforms, the mesh rebuilt) against a bare loop that samples the same keys
// and does the same bone matrix products and vertex transforms over plain arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/skeleton/skeleton_animation.h"
#include "ratio_reporter.h"

namespace {

// Times two routes to the same animated vertices. RigText writes one rig as JSON, and TheRig
// parses it on first use into skeletons that stay alive between benchmark calls, so their track
// times carry on from one call to the next. The bare loop builds its arrays anew on every call
// from the same figures, written out a second time here. A change to the rig's keys, offsets,
// angles or quad size therefore has to be made in both places, or the ratio compares different
// work.
constexpr int kSkeletons = 100;
constexpr int kChains = 6;
constexpr int kChainLength = 10;
constexpr int kBones = kChains * kChainLength;
constexpr float kDt = 1.0f / 60;

// Bones are written parent first, and a chain's first bone has parent -1. Bone 20 starts the third
// chain at x = (20 / 10) * 2.0 = 4 with rotation 90; bone 23 hangs from bone 22 at x = 1 with
// rotation 5.
std::string RigText() {
  nlohmann::json doc;
  doc["atlas"] = "rig.atlas";
  // These references stay valid while further keys are added to doc, because nlohmann::json keeps
  // object members in a node-based map by default.
  auto& bones = doc["bones"] = nlohmann::json::array();
  auto& slots = doc["slots"] = nlohmann::json::array();
  auto& attachments = doc["skins"][0]["attachments"] = nlohmann::json::array();
  doc["skins"][0]["name"] = "default";
  auto& timelines = doc["animations"][0]["bones"] = nlohmann::json::array();
  doc["animations"][0]["name"] = "sway";
  for (int i = 0; i < kBones; ++i) {
    const bool first = i % kChainLength == 0;
    bones.push_back({{"name", "b" + std::to_string(i)},
                     {"parent", first ? -1 : i - 1},
                     {"x", first ? (i / kChainLength) * 2.0 : 1.0},
                     {"rotation", first ? 90 : 5}});
    slots.push_back({{"name", "s" + std::to_string(i)}, {"bone", i}, {"attachment", "q"}});
    attachments.push_back(
        {{"slot", i}, {"name", "q"}, {"region", "r"}, {"width", 0.8}, {"height", 0.4}});
    // Lists that begin with a number become nested arrays, while those that begin with a string
    // become object members, so "rotate" holds four [time, degrees] pairs.
    timelines.push_back({{"bone", i}, {"rotate", {{0, 0}, {0.5, 20}, {1, -10}, {2, 0}}}});
  }
  return doc.dump();
}

struct Rig {
  std::shared_ptr<engine::Texture> page = engine::Texture::Create(16, 16);
  std::shared_ptr<engine::Atlas> atlas;
  std::shared_ptr<engine::SkeletonData> data;
  std::vector<engine::SkeletonAnimation*> skeletons;
};

// A function-local static, so the engine is initialised and the document parsed once, however
// often the benchmark library calls the benchmark while it settles on an iteration count.
Rig& TheRig() {
  static Rig rig = [] {
    Rig r;
    engine::Log::SetStderrSink(false);
    engine::Engine::Init();
    engine::RegisterSkeletonTypes();
    std::string error;
    // The resolver ignores the requested name and hands back the blank page made with the Rig, so
    // no image file is involved.
    r.atlas = engine::Atlas::Parse(
        R"({"pages": [{"name": "p", "texture": "p.png"}],
            "regions": [{"name": "r", "page": 0, "width": 16, "height": 8}]})",
        "rig.atlas", [&](std::string_view) { return r.page; }, &error);
    r.data = engine::SkeletonData::Parse(
        RigText(), "rig.skel", [&](std::string_view) { return r.atlas; }, &error);
    if (!r.data) std::fprintf(stderr, "%s\n", error.c_str());
    for (int i = 0; i < kSkeletons; ++i) {
      auto* o = engine::SceneObject::Create("Hero");
      auto* sa = o->AddComponent<engine::SkeletonAnimation>();
      sa->SetSkeletonData(r.data);
      // The name has to be set before Initialize, since the track 0 entry is dereferenced
      // unchecked two lines on. The offsets reach 99 * 0.013 = 1.287 s, inside the 2 s animation.
      sa->animationName = "sway";
      sa->Initialize(true);
      sa->state()->GetCurrent(0)->trackTime = i * 0.013f;  // not all in step
      r.skeletons.push_back(sa);
    }
    return r;
  }();
  return rig;
}

void BM_EngineSkeletonUpdate(benchmark::State& state) {
  Rig& rig = TheRig();
  for (auto _ : state) {
    for (auto* sa : rig.skeletons) sa->Advance(kDt);
    benchmark::DoNotOptimize(rig.skeletons.back()->mesh()->vertices().data());
  }
}
BENCHMARK(BM_EngineSkeletonUpdate)->Unit(benchmark::kMicrosecond);

// The animation's keys, as the bare loop samples them: time, degrees added to the setup angle.
constexpr float kKeys[4][2] = {{0, 0}, {0.5f, 20}, {1, -10}, {2, 0}};
// Equals the last key's time. The wrapped time stays below it, which is what ends the key search
// at index 3 at the latest.
constexpr float kDuration = 2;

// World transforms are held as separate arrays: a, b over c, d is the rotation matrix by rows, and
// wx, wy the position. The corners are shared by all bones, and positions holds 60 * 4 * 3 = 720
// floats.
struct BareSkeleton {
  float time = 0;
  float keys[kBones][4][2];  // each bone's own curve, as a document gives them
  float setup[kBones], angle[kBones], x[kBones], y[kBones];
  int parent[kBones];
  float a[kBones], b[kBones], c[kBones], d[kBones], wx[kBones], wy[kBones];
  float corner[4][2];
  std::vector<float> positions = std::vector<float>(kBones * 4 * 3);
};

void BM_BareSkeletonLoop(benchmark::State& state) {
  std::vector<BareSkeleton> all(kSkeletons);
  for (int s = 0; s < kSkeletons; ++s) {
    BareSkeleton& k = all[static_cast<std::size_t>(s)];
    for (int i = 0; i < kBones; ++i) {
      const bool first = i % kChainLength == 0;
      k.parent[i] = first ? -1 : i - 1;
      k.x[i] = first ? (i / kChainLength) * 2.0f : 1.0f;
      k.y[i] = 0;
      k.setup[i] = first ? 90.0f : 5.0f;
      for (int f = 0; f < 4; ++f) k.keys[i][f][0] = kKeys[f][0], k.keys[i][f][1] = kKeys[f][1];
    }
    k.time = s * 0.013f;
    // Half of the document's 0.8 by 0.4 attachment, as the corners lie around the bone's origin.
    const float w = 0.4f, h = 0.2f;
    const float cs[4][2] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
    for (int q = 0; q < 4; ++q) k.corner[q][0] = cs[q][0], k.corner[q][1] = cs[q][1];
  }
  const float toRad = 3.14159265f / 180;
  for (auto _ : state) {
    for (BareSkeleton& k : all) {
      k.time += kDt;
      const float t = std::fmod(k.time, kDuration);
      for (int i = 0; i < kBones; ++i) {
        // The first key is at time 0, so the search can start at 1. For t = 0.75 it passes 0.5 and
        // stops at key 2: 20 + (-10 - 20) * 0.25 / 0.5 = 5 degrees on top of the setup angle.
        int key = 1;
        while (k.keys[i][key][0] <= t) ++key;
        const float* a0 = k.keys[i][key - 1];
        const float* a1 = k.keys[i][key];
        k.angle[i] = k.setup[i] + a0[1] + (a1[1] - a0[1]) * (t - a0[0]) / (a1[0] - a0[0]);
        const float r = k.angle[i] * toRad;
        const float cs = std::cos(r), sn = std::sin(r);
        // The parent's world values must already be this frame's, which holds because a parent's
        // index is lower than its child's.
        const int p = k.parent[i];
        if (p < 0) {
          k.a[i] = cs, k.b[i] = -sn, k.c[i] = sn, k.d[i] = cs;
          k.wx[i] = k.x[i], k.wy[i] = k.y[i];
        } else {
          k.wx[i] = k.a[p] * k.x[i] + k.b[p] * k.y[i] + k.wx[p];
          k.wy[i] = k.c[p] * k.x[i] + k.d[p] * k.y[i] + k.wy[p];
          // Parent matrix times local rotation, in that order; the parent's angle is thereby
          // carried down the chain.
          k.a[i] = k.a[p] * cs + k.b[p] * sn;
          k.b[i] = -k.a[p] * sn + k.b[p] * cs;
          k.c[i] = k.c[p] * cs + k.d[p] * sn;
          k.d[i] = -k.c[p] * sn + k.d[p] * cs;
        }
      }
      float* out = k.positions.data();
      for (int i = 0; i < kBones; ++i) {
        for (int q = 0; q < 4; ++q) {
          const float lx = k.corner[q][0], ly = k.corner[q][1];
          *out++ = k.a[i] * lx + k.b[i] * ly + k.wx[i];
          *out++ = k.c[i] * lx + k.d[i] * ly + k.wy[i];
          *out++ = 0;
        }
      }
      benchmark::DoNotOptimize(k.positions.data());
    }
    // Together with the escaped pointer above, this makes the compiler treat the stored vertices
    // as read, so the loop cannot be dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareSkeletonLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunWithRatios(argc, argv,
                                     {{"BM_EngineSkeletonUpdate", "BM_BareSkeletonLoop",
                                       "100 skeletons x 60 bones: engine / bare loop", 1.5}});
}
