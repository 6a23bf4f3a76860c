#include "app/register_types.h"

#include "src/foundation/settings/setting_asset.h"

namespace mossbay {

// Every module linked into the host describes its types here, before any document loads.
void RegisterAppTypes() { RegisterSettingTypes(); }

}  // namespace mossbay
