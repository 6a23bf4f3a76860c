// Private to render: the GL ES 3 and EGL headers, and the check that logs a GL error once per
// place.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

namespace engine::gles {

// Logs any pending GL errors with `where`; true when there were none.
bool CheckErrors(const char* where);

}  // namespace engine::gles
