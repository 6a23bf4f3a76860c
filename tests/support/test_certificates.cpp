/*
 * Creates X.509 certificates in memory and hands them out as PEM text. The authority's constructor
 * generates a P-256 key and signs its own certificate with it; Issue then generates a fresh key
 * per call and signs a server certificate with the authority's key. Both go through
 * MakeCertificate, where a null issuer means self-signed. The authority owns its key and
 * certificate until its destructor, and failures surface as ok() being false or as an identity
 * with empty strings.
 */
#include "tests/support/test_certificates.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>

namespace testing_support {
namespace {

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // No configuration database is attached, so `value` must be complete in itself and cannot refer
  // to a section.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  // X509_add_ext stores a copy, so this extension is freed whether or not adding it worked.
  bool added = X509_add_ext(certificate, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return added;
}

// A certificate for `key`, signed by `issuerKey` as `issuer` (itself when null).
X509* MakeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer,
                      EVP_PKEY* issuerKey, bool authority, const std::string& altNames) {
  X509* x = X509_new();
  // Versions count from zero: 2 means X.509 v3, the version that permits extensions.
  X509_set_version(x, 2);
  // A random serial: the same issuer may sign several certificates in one run.
  BIGNUM* serial = BN_new();
  BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(x));
  BN_free(serial);
  // Valid from an hour ago until seven days ahead, so a slightly slow clock still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 7 * 24 * 3600);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  X509* signer = issuer ? issuer : x;
  // The subject must be set by now: a self-signed certificate copies its own name here.
  X509_set_issuer_name(x, X509_get_subject_name(signer));
  // The subject identifier goes first, because a self-signed certificate's authority identifier is
  // taken from it.
  bool ok = AddExtension(x, signer, NID_subject_key_identifier, "hash") &&
            AddExtension(x, signer, NID_authority_key_identifier, "keyid:always");
  if (authority) {
    ok = ok && AddExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    ok = ok && AddExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         AddExtension(x, signer, NID_ext_key_usage, "serverAuth") &&
         (altNames.empty() || AddExtension(x, signer, NID_subject_alt_name, altNames.c_str()));
  }
  // Signing comes last since the signature covers all the fields above. X509_sign returns the
  // signature's size, so zero or less is failure.
  if (!ok || X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) {
    X509_free(x);
    return nullptr;
  }
  return x;
}

std::string Pem(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
  std::string text(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return text;
}

std::string Pem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // With no cipher given, the key is written unencrypted and needs no password to load.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return text;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& name) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return;
  key_ = key;
  certificate_ = MakeCertificate(key, name, nullptr, nullptr, true, "");
}

TestCertificateAuthority::~TestCertificateAuthority() {
  // Both free functions accept null, so a half-finished constructor needs no special case.
  X509_free(static_cast<X509*>(certificate_));
  EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

std::string TestCertificateAuthority::CertificatePem() const {
  return certificate_ ? Pem(static_cast<X509*>(certificate_)) : std::string();
}

bool TestCertificateAuthority::WriteCertificate(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << CertificatePem();
  return static_cast<bool>(out.flush());
}

TestIdentity TestCertificateAuthority::Issue(const std::string& commonName,
                                             const std::string& altNames) const {
  TestIdentity identity;
  if (!ok()) return identity;
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return identity;
  X509* certificate = MakeCertificate(key, commonName, static_cast<X509*>(certificate_),
                                      static_cast<EVP_PKEY*>(key_), false, altNames);
  if (certificate) {
    identity.certificatePem = Pem(certificate);
    identity.keyPem = Pem(key);
    X509_free(certificate);
  }
  // The PEM text is all that outlives this call; the key is released even when no certificate was
  // made.
  EVP_PKEY_free(key);
  return identity;
}

}  // namespace testing_support
