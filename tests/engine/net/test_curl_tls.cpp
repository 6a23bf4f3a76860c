/*
 * Starts an HTTPS server on loopback with certificates issued during the run and checks which of
 * them the curl client accepts. Each test issues an identity, picks the CA file the client gets,
 * and hands both to one fetch helper that builds a new server and client per call. Acceptance
 * shows as status 200 with the file's text, refusal as the Tls error with no response head.
 */
#include "tests/engine/net/curl_fixture.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_http_server.h"

namespace engine {
namespace {

using testing_support::TestCertificateAuthority;
using testing_support::TestHttpServer;
using testing_support::TestIdentity;

// An authority made for the run; its certificate is the client's CA file.
class CurlTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
    // certificates.
    ASSERT_TRUE(authority_.ok());
    ASSERT_TRUE(stranger_.ok());
    folder_.Write("a.txt", "hello over https");
    ASSERT_TRUE(authority_.WriteCertificate(folder_.path() / "ca.pem"));
    ASSERT_TRUE(stranger_.WriteCertificate(folder_.path() / "stranger.pem"));
  }

  Fetched FetchOver(const TestIdentity& identity, const std::string& caFile,
                    const std::string& host = "127.0.0.1") {
    TestHttpServer server(folder_.path(), identity);
    // An EXPECT, because the ASSERT macros return without a value and so need a void function.
    EXPECT_TRUE(server.Start());
    CurlHttpClientSettings settings;
    settings.caFile = caFile;
    CurlHttpClient client(settings);
    std::string url = "https://" + host + ":" + std::to_string(server.Port()) + "/a.txt";
    // Wait returns before the local client and server are destroyed, so both live through the
    // transfer.
    return Fetch(client, Get(url)).Wait();
  }

  TempFolder folder_;
  TestCertificateAuthority authority_;
  TestCertificateAuthority stranger_{"Unknown Test Authority"};
};

// A certificate from the trusted authority for the address's host passes, by IP or name.
TEST_F(CurlTlsTest, TrustedCertificateForTheHostSucceeds) {
  TestIdentity identity = authority_.Issue("127.0.0.1", "IP:127.0.0.1,DNS:localhost");
  ASSERT_FALSE(identity.certificatePem.empty());
  for (const char* host : {"127.0.0.1", "localhost"}) {
    Fetched f = FetchOver(identity, (folder_.path() / "ca.pem").string(), host);
    ASSERT_TRUE(f.finished);
    EXPECT_EQ(f.response.error, HttpError::None) << host << ": " << f.response.errorText;
    EXPECT_EQ(f.response.statusCode, 200);
    EXPECT_EQ(f.response.body, "hello over https");
  }
}

// The checks stay on: another host's certificate, or an unknown authority, fails with Tls.
TEST_F(CurlTlsTest, WrongHostOrUnknownAuthorityFails) {
  struct Case {
    const char* what;
    TestIdentity identity;
    std::string caFile;
  };
  const Case cases[] = {
      {"certificate for another name", authority_.Issue("other.test", "DNS:other.test"),
       (folder_.path() / "ca.pem").string()},
      {"authority not trusted", stranger_.Issue("127.0.0.1", "IP:127.0.0.1,DNS:localhost"),
       (folder_.path() / "ca.pem").string()},
      {"system authorities only", authority_.Issue("127.0.0.1", "IP:127.0.0.1"), ""},
  };
  for (const Case& c : cases) {
    Fetched f = FetchOver(c.identity, c.caFile);
    ASSERT_TRUE(f.finished) << c.what;
    EXPECT_EQ(f.response.error, HttpError::Tls) << c.what << ": " << f.response.errorText;
    EXPECT_EQ(f.heads, 0) << c.what;
  }
}

}  // namespace
}  // namespace engine
