// Whole-file bytes for the text and property-list reads (private to the file helpers).
#pragma once

#include <string>
#include <string_view>

namespace mossbay::bridge_detail {

// The bytes of an http(s) URL (containing "://") or of a local file inside the app's folders;
// "" when missing (logged "File not exist at: <path>"), refused, failed or timed out.
std::string ReadAllBytes(std::string_view fullPath);

// The shipped-assets folder joined with `path` by the checked join, as text; "" (logged) when
// refused.
std::string ShippedAssetPath(std::string_view operation, std::string_view path);

}  // namespace mossbay::bridge_detail
