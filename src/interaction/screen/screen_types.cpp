/*
 * Registers the UI anchors and the world-space screen components under their string names, each
 * with the public settings that documents can fill in.
 */
#include "src/interaction/screen/screen_types.h"

#include "engine/core/type_registry.h"
#include "src/interaction/screen/game_view.h"
#include "src/interaction/screen/tgui_anchor.h"

namespace mossbay {

void RegisterScreenAdaptationTypes() {
  using engine::Types;
  Types::Register<TGUIAnchor>("TGUIAnchor")
      .Base<engine::Behaviour>()
      .Field("side", &TGUIAnchor::side);
  Types::Register<TGUIAnchorFitNotchScreen>("TGUIAnchorFitNotchScreen")
      .Base<engine::Behaviour>()
      .Field("referenceResolution", &TGUIAnchorFitNotchScreen::referenceResolution)
      .Field("maxSafeAreaRatio", &TGUIAnchorFitNotchScreen::maxSafeAreaRatio);
  Types::Register<AdjustCameraSizeByReferenceResolution>("AdjustCameraSizeByReferenceResolution")
      .Base<engine::Behaviour>()
      .Field("matchWidth", &AdjustCameraSizeByReferenceResolution::matchWidth)
      .Field("referenceResolution", &AdjustCameraSizeByReferenceResolution::referenceResolution);
  // Only settings are listed. The record of the last placement and applied_ are left out, so they
  // do not travel with the described fields and a new instance places itself on its first
  // successful Refresh.
  Types::Register<GameViewAnchor>("GameViewAnchor")
      .Base<engine::Behaviour>()
      .Field("ConformX", &GameViewAnchor::ConformX)
      .Field("ConformY", &GameViewAnchor::ConformY)
      .Field("followCamera", &GameViewAnchor::followCamera)
      .Field("anchorPostion", &GameViewAnchor::anchorPostion);
  // The scale itself is not a field here: it is computed from the referenced scaler.
  Types::Register<GameViewLayerScalar>("GameViewLayerScalar")
      .Base<engine::Behaviour>()
      .Field("referenceCanvas", &GameViewLayerScalar::referenceCanvas);
}

}  // namespace mossbay
