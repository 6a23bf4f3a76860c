// CloneObject: makes a copy of a scene object that flies from the original to a point while
// scaling and turning (tweened, under one id per component), with chosen children shown or
// hidden, and later removes it, optionally flying it back first. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/value_types.h"

namespace mossbay {

class CloneObject : public engine::Behaviour {
 public:
  static constexpr const char* kIdSuffix = "[CloneObject]";

  engine::Ref<engine::SceneObject> target;  // the component's own object when empty
  engine::Ref<engine::SceneObject> clone;
  std::vector<std::string> displayList;
  std::vector<std::string> hideList;
  float cloneDuration = 0.2f;
  float destroyDuration = 0.2f;
  engine::Vec3 offset{0, 0, 0};
  engine::Vec3 scale{1, 1, 1};
  engine::Vec3 angle{0, 0, 0};
  engine::Vec3 m_OriginalPosition{0, 0, 0};
  engine::Vec3 m_OriginalScale{0, 0, 0};
  engine::Vec3 m_OriginalAngle{0, 0, 0};

  // The copy, under `parent` at the target's world position, flying to `worldPosition` +
  // offset; `callback` runs when it arrives. Null without a target.
  engine::SceneObject* Clone(engine::Transform* parent, engine::Vec3 worldPosition,
                             std::function<void()> callback = {});
  // Stops the flight and removes the copy, at once or after flying it back.
  void DestroyClone(bool reverseBack, std::function<void()> callback = {});
  // The id of this component's tweens.
  std::string TweenIdText() const;

  void OnCreate() override;

 private:
  static void Remove(engine::Ref<engine::SceneObject> copy);
};

void RegisterCloneObjectType();

}  // namespace mossbay
