/*
 * Checks how trees of objects are built from JSON text, saved back and copied, and how scenes load
 * on top of that. Text goes through Template::Parse, which takes the asset resolver, and
 * Instantiate then builds the tree and reports faults in the content. The scene tests put
 * documents into a map that a registered source reads, then load them by name. One rule runs
 * through both: a failed build leaves no object behind, and the log names the place of the fault.
 */
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/document.h"
#include "engine/core/scene.h"
#include "recorder.h"
#include "tests/support/engine_fixture.h"

namespace {

using coretest::Journal;
using coretest::Recorder;
using engine::SceneObject;

struct Icon : engine::Asset {};

// A component with every kind of serialized field.
struct Holder : engine::Behaviour {
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string text;
  engine::Vec3 offset{0};
  engine::Color tint;
  engine::AnimationCurve curve;
  std::vector<std::string> names;
  engine::Ref<SceneObject> other;
  engine::Ref<Recorder> recorder;
  std::shared_ptr<Icon> icon;
  static void Describe() {
    engine::Types::Register<Holder>("Holder")
        .Base<engine::Behaviour>()
        .Field("count", &Holder::count)
        .Field("speed", &Holder::speed)
        .Field("on", &Holder::on)
        .Field("text", &Holder::text)
        .Field("offset", &Holder::offset)
        .Field("tint", &Holder::tint)
        .Field("curve", &Holder::curve)
        .Field("names", &Holder::names)
        .Field("other", &Holder::other)
        .Field("recorder", &Holder::recorder)
        .Field("icon", &Holder::icon);
  }
};

class Documents : public testing_support::EngineTest {
 public:
  std::map<std::string, std::shared_ptr<Icon>> assets;
  // Makes one Icon per path and keeps it, so a tree loaded twice holds the same pointer that the
  // tests read from the map. For "missing.png" the entry stays null, which is how a missing asset
  // is reported.
  engine::AssetResolver resolver = [this](std::string_view path, std::type_index) {
    auto& a = assets[std::string(path)];
    if (!a && path != "missing.png") {
      a = std::make_shared<Icon>();
      a->SetPath(std::string(path));
    }
    return std::shared_ptr<engine::Object>(a);
  };
  void SetUp() override {
    EngineTest::SetUp();
    Recorder::Describe();
    Holder::Describe();
    Journal().clear();
  }
  std::shared_ptr<engine::Template> Parse(const std::string& text) {
    std::string error;
    auto t = engine::Template::Parse(text, "test.template", resolver, &error);
    EXPECT_TRUE(t) << error;
    return t;
  }
};

// Object 1 refers to object 2 and component 20 before either is defined, so references can be
// resolved only once the later entries exist. The kid is inactive and its Recorder disabled, which
// the copies must keep too.
const char* kTree = R"({"objects": [
  {"id": 1, "name": "root", "layer": 5, "tag": "Player",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"id": 10, "type": "Holder", "fields": {
      "count": 7, "speed": 1.5, "on": true, "text": "hi", "offset": [1, 0, 0],
      "tint": "#FF000080", "curve": [{"time": 0, "value": 0}, {"time": 1, "value": 2}],
      "names": ["a", "b"], "other": {"ref": 2}, "recorder": {"ref": 20},
      "icon": {"asset": "ui/icon.png"}}}]},
  {"id": 2, "name": "kid", "parent": 1, "active": false,
   "components": [{"id": 20, "type": "Recorder", "enabled": false, "fields": {"label": "k"}}]}]})";

TEST_F(Documents, TemplateRoundTripWithReferencesAndAssets) {
  auto t = Parse(kTree);
  SceneObject* root = engine::Instantiate(*t);
  ASSERT_NE(root, nullptr);
  // Shared by the loaded, the reloaded and the cloned tree. A failed ASSERT in here leaves only
  // the lambda, and the test goes on.
  auto check = [&](SceneObject* r) {
    auto* h = r->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(r->layer(), 5);
    EXPECT_EQ(r->tag(), "Player");
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->speed, 1.5f);
    EXPECT_TRUE(h->on);
    EXPECT_EQ(h->text, "hi");
    // The last two hex digits of "#FF000080" are alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(h->tint.a, 128 / 255.f, 1e-6);
    EXPECT_FLOAT_EQ(h->curve.Evaluate(1), 2);
    EXPECT_EQ(h->names, (std::vector<std::string>{"a", "b"}));
    SceneObject* kid = r->transform()->Find("kid")->sceneObject();
    EXPECT_EQ(h->other.get(), kid) << "references point inside the same tree";
    EXPECT_EQ(h->recorder.get(), kid->GetComponent<Recorder>());
    EXPECT_FALSE(kid->activeSelf());
    EXPECT_FALSE(kid->GetComponent<Recorder>()->enabled());
    EXPECT_EQ(h->icon, assets["ui/icon.png"]);
    EXPECT_NEAR(r->transform()->localPosition().z, 3, 1e-5);
  };
  check(root);
  // Saved and loaded again, the tree is the same.
  auto saved = engine::SaveTree(root);
  auto again = Parse(saved.dump());
  SceneObject* copy = engine::Instantiate(*again);
  check(copy);
  // Copied from the live tree, references follow the copies.
  SceneObject* clone = engine::Instantiate(root);
  check(clone);
  EXPECT_NE(clone->GetComponent<Holder>()->other.get(), root->GetComponent<Holder>()->other.get());
}

TEST_F(Documents, BadDocumentsNameThePlaceAndLeaveNothing) {
  struct Case {
    std::string text;
    std::string error;
  };
  std::vector<Case> cases = {
      {R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})",
       "test.template: objects[0].components[0]: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "x", "components": [{"type": "Holder", "fields": {"bogus": 1}}]}]})",
       "objects[0].components[0].fields.bogus: unknown field \"bogus\" of Holder"},
      {R"({"objects": [{"name": "x", "components": [{"type": "Holder", "fields": {"other": {"ref": 99}}}]}]})",
       "reference to a missing object 99"},
      {R"({"objects": [{"name": "x", "components": [{"type": "Holder", "fields": {"count": "7"}}]}]})",
       "fields.count: expected a number"},
      {R"({"objects": [{"name": "x", "components": [{"type": "Holder", "fields": {"icon": {"asset": "missing.png"}}}]}]})",
       "missing asset \"missing.png\""},
      {R"({"objects": [{"id": 1, "name": "x", "parent": 2}, {"id": 2, "name": "y", "parent": 1}]})",
       "parent cycle"},
      {R"({"objects": [{"name": "x", "transform": {"position": [1, 2]}}]})",
       "transform.position: expected a list of 3 numbers"},
  };
  for (auto& c : cases) {
    // Drops the log lines of the case before, so the last line read below belongs to this one.
    lines.clear();
    auto t = Parse(c.text);
    // All the cases are well-formed JSON, so parsing succeeds and the faults come out only in
    // Instantiate.
    ASSERT_TRUE(t);
    EXPECT_EQ(engine::Instantiate(*t), nullptr);
    ASSERT_FALSE(lines.empty()) << c.text;
    EXPECT_NE(lines.back().text.find(c.error), std::string::npos) << lines.back().text;
    EXPECT_EQ(SceneObject::Find("x"), nullptr) << "nothing half-built stays: " << c.text;
    EXPECT_TRUE(Journal().empty());
  }
  std::string error;
  EXPECT_FALSE(engine::Template::Parse("{not json", "broken.template", nullptr, &error));
  EXPECT_EQ(error, "broken.template: malformed JSON");
}

class Scenes : public Documents {
 public:
  std::map<std::string, std::string> docs;
  void SetUp() override {
    Documents::SetUp();
    // Returning nullopt means this source has no such document. The lambda reads docs at each call
    // and holds the fixture's address, so entries added after this line are found, and it must not
    // be called once the fixture is gone.
    engine::Scenes::AddSource([this](std::string_view name) -> std::optional<engine::SceneDocument> {
      auto it = docs.find(std::string(name));
      if (it == docs.end()) return std::nullopt;
      return engine::SceneDocument{it->first, it->second, it->first + ".scene", resolver};
    });
    docs["first"] = R"({"objects": [{"name": "one", "components": [{"type": "Recorder"}]}]})";
    docs["second"] = R"({"objects": [{"name": "two", "components": [{"type": "Recorder"}]}]})";
    docs["bad"] = R"({"objects": [{"name": "three", "components": [{"type": "Nope"}]}]})";
  }
};

TEST_F(Scenes, SingleLoadKeepsPersistentObjects) {
  std::vector<std::pair<std::string, int>> loaded;
  // Each call also goes into the journal, so the order of the notice against the objects' hooks
  // can be checked.
  engine::Scenes::SubscribeLoaded([&](engine::Scene* s, engine::LoadSceneMode m) {
    loaded.emplace_back(s->name(), static_cast<int>(m));
    Journal().push_back("loaded " + s->name());
  });
  ASSERT_TRUE(engine::Scenes::Load("first"));
  auto* keeper = SceneObject::Create("keeper");
  keeper->AddComponent<Recorder>();
  keeper->KeepAcrossLoads();
  Frames(1);
  Journal().clear();
  ASSERT_TRUE(engine::Scenes::Load("second"));
  // The old scene is taken down before the new one is built, and the notice comes last. No line
  // mentions the keeper: it is neither disabled nor created again.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"one.disable", "one.destroy", "two.create",
                                                 "two.enable", "loaded second"}));
  EXPECT_EQ(SceneObject::Find("keeper"), keeper);
  EXPECT_EQ(engine::Scenes::Active()->name(), "second");
  ASSERT_TRUE(engine::Scenes::Load("first", engine::LoadSceneMode::Additive));
  // An additive load adds its objects but does not change which scene is active.
  EXPECT_EQ(engine::Scenes::Active()->name(), "second");
  EXPECT_NE(SceneObject::Find("one"), nullptr);
  EXPECT_EQ(loaded.back(), (std::pair<std::string, int>{"first", 1}));
}

TEST_F(Scenes, FailedLoadsLeaveTheSceneAsItWas) {
  ASSERT_TRUE(engine::Scenes::Load("first"));
  // The failed build must not have unloaded "first", although a single load normally replaces the
  // active scene; its object and name are checked below.
  EXPECT_FALSE(engine::Scenes::Load("bad"));
  EXPECT_TRUE(Logged("bad.scene: objects[0].components[0]: unknown component type \"Nope\""));
  EXPECT_FALSE(engine::Scenes::Load("nowhere"));
  EXPECT_TRUE(Logged("Scene \"nowhere\" cannot be loaded"));
  EXPECT_NE(SceneObject::Find("one"), nullptr);
  EXPECT_EQ(SceneObject::Find("three"), nullptr);
  EXPECT_EQ(engine::Scenes::Active()->name(), "first");
}

TEST_F(Scenes, AsyncLoadHappensNextFrameAndIsDoneAtItsEnd) {
  auto op = engine::Scenes::LoadAsync("second");
  EXPECT_EQ(SceneObject::Find("two"), nullptr);
  EXPECT_FALSE(op->IsDone());
  int doneSeenInFrame = -1;
  // Looks at the operation from inside the frame and notes the first frame whose late update finds
  // it done.
  struct Watch : engine::Behaviour {
    std::shared_ptr<engine::SceneLoadOperation> op;
    int* seen;
    void OnLateUpdate() override {
      if (op->IsDone() && *seen < 0) *seen = static_cast<int>(engine::Time::FrameCount());
    }
  };
  auto* w = SceneObject::Create("watch")->AddComponent<Watch>();
  w->op = op;
  w->seen = &doneSeenInFrame;
  // The load replaces the scene, and the watcher has to live through it to see the next frame.
  w->sceneObject()->KeepAcrossLoads();
  Frames(1);
  EXPECT_NE(SceneObject::Find("two"), nullptr);
  EXPECT_TRUE(op->IsDone());
  // The scene is loaded in frame 1, but the late update of that frame still saw the operation
  // unfinished; it is done only once the frame has run, so frame 2 is the first to notice.
  EXPECT_EQ(doneSeenInFrame, -1) << "not done during the loading frame's updates";
  Frames(1);
  EXPECT_EQ(doneSeenInFrame, 2);
}

}  // namespace
