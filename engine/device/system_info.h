// The device's hardware and system facts: model, memory, graphics, texture formats, processor,
// local network address and time zone. The simulated device starts from fixed values; tests
// and the host replace them. Main thread.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct SystemInfoFacts {
  std::string deviceModel = "Mossbay Simulated Tablet";
  std::string operatingSystem = "Android OS 12 / API-31";
  int systemMemoryMb = 4096;
  std::string graphicsDeviceName = "llvmpipe";
  int graphicsMemoryMb = 1024;
  std::string graphicsDeviceType = "OpenGLES3";  // the graphics interface's name
  // Values of the engine's texture-format enumeration that the device supports, any order.
  std::vector<int> supportedTextureFormats = {1, 3, 4, 5, 7, 10, 11, 12};
  int maxTextureSize = 8192;
  int graphicsShaderLevel = 50;
  std::string processorType = "ARM64 FP ASIMD AES";
  std::string localIpAddress = "192.168.1.20";
  std::string timeZoneStandardName = "Coordinated Universal Time";
};

class SystemInfo {
 public:
  static const SystemInfoFacts& Get();
  static void Set(SystemInfoFacts facts);

 private:
  SystemInfo() = delete;
};

}  // namespace engine
