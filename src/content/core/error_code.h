// The content and download error codes shared by the bundle managers, the batch downloader, the
// game downloader and the updater. 0 means no error; logs print the name.
#pragma once

#include <cstdint>

namespace mossbay {

enum class emErrorCode : std::int32_t {
  None = 0,
  ParameterError = 1,
  TimeOut = 2,
  PreprocessError = 3,
  LoadMainManifestFailed = 101,
  LoadResourcesManiFestFailed = 102,
  LoadResourcesPackagesFailed = 103,
  LoadNewMainManifestFailed = 104,
  LoadNewResourcesManiFestFailed = 105,
  NotFindAssetBundle = 201,
  InvalidURL = 1001,
  ServerNoResponse = 1002,
  DownloadFailed = 1003,
  DownloadMainConfigFileFailed = 1004,
  DownloadAssetBundleFailed = 1005,
  InvalidPackageName = 2001,
};

// The code's name as logs print it ("InvalidURL"); the decimal value for a value outside the
// table.
const char* ErrorCodeName(emErrorCode code);

}  // namespace mossbay
