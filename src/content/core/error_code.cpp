/*
 * Turns an error code into text for logs through one switch over the enumeration, falling back to
 * the decimal number for other values. Known codes return string literals, which stay valid for
 * the whole run, but the fallback returns a pointer into a per-thread buffer.
 */
#include "src/content/core/error_code.h"

#include <string>

namespace mossbay {

const char* ErrorCodeName(emErrorCode code) {
  // There is no default label, so a compiler with switch warnings on can point out a new
  // enumerator that lacks a name here.
  switch (code) {
    case emErrorCode::None:
      return "None";
    case emErrorCode::ParameterError:
      return "ParameterError";
    case emErrorCode::TimeOut:
      return "TimeOut";
    case emErrorCode::PreprocessError:
      return "PreprocessError";
    case emErrorCode::LoadMainManifestFailed:
      return "LoadMainManifestFailed";
    case emErrorCode::LoadResourcesManiFestFailed:
      return "LoadResourcesManiFestFailed";
    case emErrorCode::LoadResourcesPackagesFailed:
      return "LoadResourcesPackagesFailed";
    case emErrorCode::LoadNewMainManifestFailed:
      return "LoadNewMainManifestFailed";
    case emErrorCode::LoadNewResourcesManiFestFailed:
      return "LoadNewResourcesManiFestFailed";
    case emErrorCode::NotFindAssetBundle:
      return "NotFindAssetBundle";
    case emErrorCode::InvalidURL:
      return "InvalidURL";
    case emErrorCode::ServerNoResponse:
      return "ServerNoResponse";
    case emErrorCode::DownloadFailed:
      return "DownloadFailed";
    case emErrorCode::DownloadMainConfigFileFailed:
      return "DownloadMainConfigFileFailed";
    case emErrorCode::DownloadAssetBundleFailed:
      return "DownloadAssetBundleFailed";
    case emErrorCode::InvalidPackageName:
      return "InvalidPackageName";
  }
  // A value cast in from outside the table: print its number, as an enumeration name would.
  thread_local std::string text;
  text = std::to_string(static_cast<std::int32_t>(code));
  // The pointer holds until the same thread asks for another unlisted code; copy the text to keep
  // it longer. A value of 7 yields "7".
  return text.c_str();
}

}  // namespace mossbay
