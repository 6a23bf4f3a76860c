// A behaviour that writes its hook calls into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace coretest {

// An inline function with a static local gives every file that includes this the same vector; it
// outlives engine restarts, so tests clear it themselves.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::Behaviour {
 public:
  std::string label;
  int hits = 0;
  engine::Ref<engine::SceneObject> target;
  std::vector<int> numbers;

  // Read anew for each hook: a label set after AddComponent on an active object comes too late for
  // the create and enable lines, which then carry the object's name.
  std::string Tag() const { return label.empty() ? sceneObject()->name() : label; }
  void OnCreate() override { Journal().push_back(Tag() + ".create"); }
  void OnEnable() override { Journal().push_back(Tag() + ".enable"); }
  void OnDisable() override { Journal().push_back(Tag() + ".disable"); }
  void OnStart() override { Journal().push_back(Tag() + ".start"); }
  void OnUpdate() override { Journal().push_back(Tag() + ".update"); }
  void OnDestroy() override { Journal().push_back(Tag() + ".destroy"); }
  void OnQuit() override { Journal().push_back(Tag() + ".quit"); }
  void Hit() { ++hits; }

  // Must run before a document names "Recorder" as a component type, since that lookup goes by the
  // name registered here.
  static void Describe() {
    engine::Types::Register<Recorder>("Recorder")
        .Base<engine::Behaviour>()
        .Field("label", &Recorder::label)
        .Field("hits", &Recorder::hits)
        .Field("target", &Recorder::target)
        .Field("numbers", &Recorder::numbers)
        .Message("Hit", &Recorder::Hit);
  }
};

}  // namespace coretest
