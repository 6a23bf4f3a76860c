// The resume protocol against a real nginx: a cut download continues with a range (206 and the
// missing bytes only), and If-Modified-Since gives 304. nginx runs from a temporary folder as
// the current user on a free loopback port.
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/engine/net/curl_fixture.h"

namespace engine {
namespace {

// Tries fixed paths in order, without searching PATH. An empty result makes SetUp fail with the
// install hint.
std::string FindNginx() {
  for (const char* path : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

// A port nobody listens on now (the kernel's pick for an ephemeral bind).
int FreePort() {
  // The port in the zeroed address is 0, which asks the kernel to choose one; getsockname then
  // reads the choice back in network byte order. The result stays -1 if either call fails.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  // Closing releases the port, so another process can take it before nginx binds it. SetUp's
  // retries cover that.
  close(fd);
  return port;
}

// Makes one loopback connection and closes it at once; success means that something listens on the
// port.
bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

class NginxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string nginx = FindNginx();
    ASSERT_FALSE(nginx.empty()) << "nginx is not installed (Debian package nginx-light or "
                                   "nginx); scripts/setup installs it";
    const std::filesystem::path& dir = folder_.path();
    std::filesystem::create_directories(dir / "www");
    std::filesystem::create_directories(dir / "temp");
    // The config's user line takes names, so the effective ids are looked up first. An id without
    // an entry fails the assert below.
    const passwd* user = getpwuid(geteuid());
    const group* grp = getgrgid(getegid());
    ASSERT_TRUE(user && grp);
    // Each attempt takes a new port and rewrites the config, as the previous port may have been
    // lost. The port must be set first: WriteConfig puts it in the listen line and StartNginx
    // polls it.
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
      port_ = FreePort();
      ASSERT_GT(port_, 0);
      WriteConfig(user->pw_name, grp->gr_name);
      StartNginx(nginx);
    }
    ASSERT_GT(pid_, 0) << Log();
  }
  void TearDown() override {
    // After a failed start pid_ is 0, and kill with 0 would signal the test's whole process group.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      // Reaps the child and makes sure nginx has ended before folder_ is destroyed.
      waitpid(pid_, &status, 0);
    }
  }

  void WriteConfig(const std::string& user, const std::string& group) {
    std::string dir = folder_.path().string();
    std::string temp = dir + "/temp";
    // With daemon and master process off, nginx stays the forked child itself, so pid_ is the
    // process to signal and reap. Logs, pid file and temporary paths all lie in the test's folder,
    // so no system directory has to be writable. The unnamed stream closes at the end of the
    // statement, so the file is complete before nginx starts.
    std::ofstream(folder_.path() / "nginx.conf")
        << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
        << "user " << user << " " << group << ";\n"
        << "pid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log;\n"
        << "events { worker_connections 64; }\n"
        << "http {\n  access_log " << dir << "/access.log;\n"
        << "  client_body_temp_path " << temp << "/body;\n  proxy_temp_path " << temp
        << "/proxy;\n  fastcgi_temp_path " << temp << "/fastcgi;\n  uwsgi_temp_path " << temp
        << "/uwsgi;\n  scgi_temp_path " << temp << "/scgi;\n"
        << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << dir
        << "/www;\n  }\n}\n";
  }

  // Starts nginx and waits for its port; on failure pid_ stays 0 (the port may have been taken).
  void StartNginx(const std::string& nginx) {
    std::string dir = folder_.path().string();
    pid_t pid = fork();
    if (pid == 0) {
      std::string conf = dir + "/nginx.conf";
      std::string log = dir + "/error.log";
      execl(nginx.c_str(), nginx.c_str(), "-p", dir.c_str(), "-c", conf.c_str(), "-e", log.c_str(),
            static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit leaves without running the exit handlers or flushing
      // the stdio buffers copied from the test process.
      _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Accepts(port_)) {
        pid_ = pid;
        return;
      }
      int status = 0;
      // WNOHANG gives 0 while the child runs and its pid once it has exited. That call also reaps
      // it, so pid_ must stay 0 to keep TearDown from waiting for it again.
      if (waitpid(pid, &status, WNOHANG) == pid) return;  // exited: bad port or config
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Still not accepting after 30 seconds: the child is killed and reaped, so a retry leaves no
    // process behind.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  std::string Log() const {
    std::ifstream in(folder_.path() / "error.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  TempFolder folder_;
  int port_ = -1;
  // Set only once the port accepts connections; both the retry loop and TearDown take a positive
  // value as a running server.
  pid_t pid_ = 0;
};

// A download stopped part-way resumes with a range: 206 with exactly the missing bytes; the
// same file asked with If-Modified-Since (seconds or the server's own date text) gives 304.
TEST_F(NginxTest, CutDownloadResumesAndUnchangedFileIsNotModified) {
  const std::string bytes = PatternBytes(512 * 1024);
  std::ofstream(folder_.path() / "www" / "package.bin", std::ios::binary) << bytes;
  CurlHttpClient client;

  Fetched cut = Fetch(client, Get(Url("/package.bin")), true, 64 * 1024).Wait();
  ASSERT_TRUE(cut.finished);
  ASSERT_EQ(cut.response.error, HttpError::Aborted) << cut.response.errorText;
  ASSERT_EQ(cut.head.statusCode, 200) << Log();
  ASSERT_GE(cut.streamed.size(), 64u * 1024);
  // The exact cut can vary, so everything below is computed from the size that arrived.
  ASSERT_LT(cut.streamed.size(), bytes.size());

  HttpRequest resume = Get(Url("/package.bin"));
  // The count of bytes received is also the offset of the first missing one. If 65536 of the
  // 524288 bytes came, the expected range is "bytes 65536-524287/524288" and 458752 bytes follow.
  resume.rangeStart = static_cast<std::int64_t>(cut.streamed.size());
  Fetched rest = Fetch(client, resume, true).Wait();
  ASSERT_TRUE(rest.finished);
  EXPECT_EQ(rest.response.error, HttpError::None) << rest.response.errorText;
  EXPECT_EQ(rest.response.statusCode, 206);
  const std::string* range = FindHeader(rest.response.headers, "Content-Range");
  ASSERT_TRUE(range);
  EXPECT_EQ(*range, "bytes " + std::to_string(cut.streamed.size()) + "-" +
                        std::to_string(bytes.size() - 1) + "/" + std::to_string(bytes.size()));
  EXPECT_EQ(rest.streamed.size(), bytes.size() - cut.streamed.size());
  // Compared inside EXPECT_TRUE, so a mismatch does not print half a megabyte of data.
  EXPECT_TRUE(cut.streamed + rest.streamed == bytes);

  ASSERT_GT(cut.head.lastModified, 0);
  const std::string* text = FindHeader(cut.head.headers, "Last-Modified");
  ASSERT_TRUE(text);
  // By default nginx answers 304 only if the date equals the file's own, so the seconds must turn
  // back into exactly the server's date.
  for (ModifiedSince since : {ModifiedSince(cut.head.lastModified), ModifiedSince(*text)}) {
    HttpRequest check = Get(Url("/package.bin"));
    check.ifModifiedSince = since;
    Fetched f = Fetch(client, check).Wait();
    EXPECT_EQ(f.response.error, HttpError::None) << f.response.errorText;
    EXPECT_EQ(f.response.statusCode, 304);
    EXPECT_TRUE(f.response.body.empty());
  }
}

}  // namespace
}  // namespace engine
