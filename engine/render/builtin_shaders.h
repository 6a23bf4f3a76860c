// Private to render: the sources of the built-in programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/shader.h"

namespace engine {

std::vector<std::pair<std::string, ShaderSource>> BuiltinShaders();

}  // namespace engine
