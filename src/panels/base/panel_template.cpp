/*
 * Loads a template, places the new object under a canvas, and destroys it again if it turns out to
 * hold no panel. InstantiatePanel in the header joins the two steps: it looks up the component on
 * the built object and passes a failed lookup to RejectPanelObject.
 */
#include "src/panels/base/panel_template.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "src/panels/base/panel_assets.h"

namespace mossbay::panels {

engine::SceneObject* InstantiatePanelObject(std::string_view name, engine::Canvas* canvas,
                                            engine::Vec3 localPosition, std::string_view who) {
  canvas = CanvasOrFirst(canvas, who);
  if (!canvas) return nullptr;
  auto tmpl = engine::Resources::Load<engine::Template>(name);
  if (!tmpl) {
    engine::Log::Warning(std::string(who) + ": missing panel template " + std::string(name));
    return nullptr;
  }
  engine::SceneObject* object = engine::Instantiate(*tmpl, canvas->transform());
  if (!object) {
    engine::Log::Warning(std::string(who) + ": could not build " + std::string(name));
    return nullptr;
  }
  // Replaces whatever scale and position the template itself carried.
  object->transform()->SetLocalScale(engine::Vec3(1));
  object->transform()->SetLocalPosition(localPosition);
  return object;
}

void RejectPanelObject(engine::SceneObject* object, std::string_view name, std::string_view who) {
  engine::Log::Warning(std::string(who) + ": the template " + std::string(name) +
                       " holds no panel");
  // The object already hangs under the canvas, and the caller gets only null, so nobody else could
  // remove it.
  engine::DestroyNow(object);
}

}  // namespace mossbay::panels
