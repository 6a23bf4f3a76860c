/*
 * Hashes package bytes with SHA-256 cut to 128 bits, and turns the dependency manifest from JSON
 * text into a map sorted by name and back. Hashing runs through PackageHasher: OfBytes and OfFile
 * make one, feed it and finish it, and a failing step comes out as the all-zero hash. Parse builds
 * the manifest whole or answers null at the first bad entry. The queries only read the map, and an
 * unknown name gives an empty list or the all-zero hash.
 */
#include "engine/assets/package_manifest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {
namespace {

constexpr std::size_t kHexDigits = 32;
// Has the form of a real hash, so it passes IsLowerHex and can be written and parsed back; only
// isValid tells it apart.
const std::string kNoHash(kHexDigits, '0');

bool IsLowerHex(std::string_view s) {
  return s.size() == kHexDigits && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string HexOf(const unsigned char* digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Takes the first 16 bytes of the digest, high half of each byte first: 0xA3 becomes "a3".
  for (std::size_t i = 0; i < kHexDigits / 2; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0xF];
  }
  return hex;
}

}  // namespace

bool PackageHash::isValid() const {
  return IsLowerHex(hex) && hex != kNoHash;
}

struct PackageHasher::State {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Turns false at the first failing step and stays so until Reset, so Update needs no result of
  // its own and Finish reports the failure.
  bool ok = false;
  ~State() { EVP_MD_CTX_free(ctx); }
};

PackageHasher::PackageHasher() : state_(std::make_unique<State>()) {
  Reset();
}

PackageHasher::~PackageHasher() = default;

void PackageHasher::Reset() {
  // A context that could not be allocated leaves `ok` false, which keeps Update and Finish from
  // using the null pointer.
  state_->ok = state_->ctx && EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr) == 1;
}

void PackageHasher::Update(std::string_view bytes) {
  state_->ok = state_->ok && EVP_DigestUpdate(state_->ctx, bytes.data(), bytes.size()) == 1;
}

PackageHash PackageHasher::Finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool ok = state_->ok && EVP_DigestFinal_ex(state_->ctx, digest, &length) == 1 &&
                  length >= kHexDigits / 2;
  // A finished context takes no more bytes, so a second Finish without a Reset answers the
  // all-zero hash.
  state_->ok = false;
  return PackageHash{ok ? HexOf(digest) : kNoHash};
}

PackageHash PackageHash::OfBytes(std::string_view bytes) {
  PackageHasher sha;
  sha.Update(bytes);
  return sha.Finish();
}

PackageHash PackageHash::OfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return PackageHash{kNoHash};
  PackageHasher sha;
  std::vector<char> chunk(1 << 16);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read usually comes up short and fails the stream, yet its bytes count: a file of
    // 100000 bytes arrives as 65536 and then 34464.
    if (in.gcount() > 0) sha.Update({chunk.data(), static_cast<std::size_t>(in.gcount())});
  }
  // Reaching the end also sets the fail bit, so only the bad bit tells a read error from a normal
  // end. An empty file gets the valid hash of no bytes.
  if (in.bad()) return PackageHash{kNoHash};
  return sha.Finish();
}

std::shared_ptr<PackageManifest> PackageManifest::Parse(std::string_view json, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<PackageManifest> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return fail("malformed JSON");
  if (!doc.is_object()) return fail("a manifest must be an object");
  auto packages = doc.find("packages");
  if (packages == doc.end() || !packages->is_object())
    return fail("a manifest needs an object \"packages\"");
  auto manifest = std::make_shared<PackageManifest>();
  for (auto it = packages->begin(); it != packages->end(); ++it) {
    const std::string& name = it.key();
    const nlohmann::json& e = it.value();
    if (name.empty()) return fail("a package without a name");
    if (!e.is_object()) return fail("package \"" + name + "\" must be an object");
    Entry entry;
    auto hash = e.find("hash");
    if (hash == e.end() || !hash->is_string() || !IsLowerHex(hash->get<std::string>()))
      return fail("package \"" + name + "\" needs a \"hash\" of 32 lower-case hex digits");
    entry.hash.hex = hash->get<std::string>();
    // A missing list means no dependencies. Names in it need not be packages of this manifest;
    // such a name simply has no dependencies of its own.
    if (auto deps = e.find("dependencies"); deps != e.end()) {
      if (!deps->is_array()) return fail("\"dependencies\" of \"" + name + "\" must be a list");
      for (const auto& d : *deps) {
        if (!d.is_string() || d.get<std::string>().empty())
          return fail("\"dependencies\" of \"" + name + "\" must hold package names");
        entry.dependencies.push_back(d.get<std::string>());
      }
    }
    manifest->entries_[name] = std::move(entry);
  }
  manifest->SetName(kAssetName);
  return manifest;
}

std::string PackageManifest::ToJson() const {
  nlohmann::ordered_json packages = nlohmann::ordered_json::object();
  for (const auto& [name, entry] : entries_) {
    // An entry set with an empty or malformed hash is written as zeros, so Parse does not refuse
    // the text because of it.
    packages[name] = {{"hash", entry.hash.isValid() ? entry.hash.hex : kNoHash},
                      {"dependencies", entry.dependencies}};
  }
  return nlohmann::ordered_json{{"packages", packages}}.dump(2);
}

void PackageManifest::Set(std::string name, Entry entry) {
  entries_[std::move(name)] = std::move(entry);
}

std::vector<std::string> PackageManifest::GetDirectDependencies(
    std::string_view packageName) const {
  auto it = entries_.find(packageName);
  return it == entries_.end() ? std::vector<std::string>{} : it->second.dependencies;
}

std::vector<std::string> PackageManifest::GetAllDependencies(std::string_view packageName) const {
  std::vector<std::string> order;
  std::set<std::string, std::less<>> done;
  std::set<std::string, std::less<>> onPath;
  // Depth first, each package after its dependencies; a dependency already on the path is a
  // cycle and is not followed again.
  auto visit = [&](auto&& self, const std::string& name) -> void {
    onPath.insert(name);
    for (const std::string& dep : GetDirectDependencies(name)) {
      // The package asked about stays on the path throughout, so it is not in its own answer even
      // when a dependency leads back to it: with a needing b and b needing a, the answer for a is
      // just b.
      if (done.count(dep) || onPath.count(dep)) continue;
      self(self, dep);
      done.insert(dep);
      // Added after its own dependencies: when a needs b and c, and both need d, the order is d,
      // b, c.
      order.push_back(dep);
    }
    onPath.erase(name);
  };
  visit(visit, std::string(packageName));
  return order;
}

PackageHash PackageManifest::GetAssetBundleHash(std::string_view packageName) const {
  auto it = entries_.find(packageName);
  return it == entries_.end() ? PackageHash{kNoHash} : it->second.hash;
}

std::vector<std::string> PackageManifest::GetAllAssetBundles() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

}  // namespace engine
