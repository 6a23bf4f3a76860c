/*
 * Gathers the registration of the effect components into one call, so that a caller needs none of
 * their headers. Each component supplies its own function, and a new one joins by including its
 * header and adding its call below.
 */
#include "src/effects/effect_types.h"

#include "src/effects/cam_device_controller.h"
#include "src/effects/camera_snapshot.h"
#include "src/effects/clone_object.h"
#include "src/effects/cutting_tool.h"
#include "src/effects/drawing_board.h"
#include "src/effects/fluid_wave.h"
#include "src/effects/ik_chain.h"
#include "src/effects/jelly_object.h"
#include "src/effects/paint.h"
#include "src/effects/rig_attachment_change.h"
#include "src/effects/rig_attachment_change2.h"
#include "src/effects/rig_cloth_render.h"
#include "src/effects/scratch_controller.h"
#include "src/effects/spring_skeleton.h"
#include "src/effects/sprite_sheet.h"
#include "src/effects/water.h"

namespace mossbay {

void RegisterEffectTypes() {
  RegisterPaintType();
  RegisterDrawingboardType();
  RegisterScratchType();
  RegisterFluidWaveType();
  ORVEL::RegisterWaterType();
  RegisterSpriteSheetType();
  // JXIK is a namespace inside mossbay, so its function needs the qualifier that the plain calls
  // do without.
  JXIK::RegisterIKTypes();
  ORVEL::RegisterSpringSkeletonType();
  RegisterJellyType();
  RegisterCuttingToolType();
  RegisterRigAttachmentChangeTypes();
  RegisterRigAttachmentChange2Type();
  RegisterRigClothRenderType();
  RegisterCamDeviceControllerType();
  RegisterCameraSnapshotType();
  RegisterCloneObjectType();
}

}  // namespace mossbay
