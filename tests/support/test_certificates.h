// A certificate authority made at test time with OpenSSL, and server identities it signs. Nothing
// is written to disk except where a test asks (the authority's certificate for a client).
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A certificate and its private key, both PEM.
struct TestIdentity {
  std::string certificatePem;
  std::string keyPem;
};

class TestCertificateAuthority {
 public:
  explicit TestCertificateAuthority(const std::string& name = "Mossbay Test Authority");
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  bool ok() const { return key_ && certificate_; }
  std::string CertificatePem() const;
  // Writes the authority's certificate (PEM), for a client's CA file setting.
  bool WriteCertificate(const std::filesystem::path& file) const;
  // A server certificate for `altNames` in OpenSSL's form, e.g. "IP:127.0.0.1,DNS:localhost".
  TestIdentity Issue(const std::string& commonName, const std::string& altNames) const;

 private:
  void* key_ = nullptr;          // EVP_PKEY
  void* certificate_ = nullptr;  // X509
};

}  // namespace testing_support
