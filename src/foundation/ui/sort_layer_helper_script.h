// Puts every renderer below its object (its own included, active ones) on one sorting layer
// and order, gathered at creation and again before the first frame when autoSet is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace mossbay {

class SortLayerHelperScript : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Renderer>> renderers;
  bool autoSet = false;
  std::string layerName = "Default";
  std::int32_t layerValue = 0;

  const std::string& LayerName() const { return layerName; }
  // Stores the name, gathers the renderers again and applies.
  void SetLayerName(std::string name);
  std::int32_t LayerValue() const { return layerValue; }
  // Stores the order and applies it to the renderers gathered so far.
  void SetLayerValue(std::int32_t value);

  void Gather();
  void ResetValue();

  void OnCreate() override;
  void OnStart() override;
};

// Marks a string field as a sorting-layer name for the editor; no run-time behaviour.
struct SortingLayerAttribute {};
// An empty marker component.
class SortingLayerExposed : public engine::Behaviour {};

}  // namespace mossbay
