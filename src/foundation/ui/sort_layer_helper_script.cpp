/*
 * Writes one layer name and order to a cached list of renderers. Gather rebuilds the list and
 * ResetValue writes to what it holds, so a renderer added later keeps its own values until the
 * next Gather.
 */
#include "src/foundation/ui/sort_layer_helper_script.h"

#include "engine/core/scene_object.h"

namespace mossbay {

void SortLayerHelperScript::Gather() {
  renderers.clear();
  for (engine::Renderer* r : sceneObject()->GetComponentsInChildren<engine::Renderer>(false))
    renderers.emplace_back(r);
}

void SortLayerHelperScript::ResetValue() {
  for (auto& ref : renderers) {
    // A renderer destroyed since Gather reads as null and is skipped.
    if (engine::Renderer* r = ref.get()) {
      r->SetSortingLayerName(layerName);
      r->SetSortingOrder(layerValue);
    }
  }
}

void SortLayerHelperScript::SetLayerName(std::string name) {
  layerName = std::move(name);
  Gather();
  ResetValue();
}

void SortLayerHelperScript::SetLayerValue(std::int32_t value) {
  layerValue = value;
  ResetValue();
}

void SortLayerHelperScript::OnCreate() {
  if (!autoSet) return;
  Gather();
  ResetValue();
}

void SortLayerHelperScript::OnStart() {
  OnCreate();
}

}  // namespace mossbay
