// The TCP client against loopback servers: connect, echo, large sends that go out in parts,
// queued sends, peer close, reconnect, a closed port, a host name, and silence after Disconnect.
#include <gtest/gtest.h>

#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "src/services/net/connector.h"

namespace mossbay {
namespace {

using namespace std::chrono_literals;

// Log lines from the main thread are written at once; the socket thread's wait for delivery.
struct BindLog : ::testing::Environment {
  // Runs before the first test, so the main thread is already bound when the connectors start to
  // log.
  void SetUp() override { engine::Log::BindMainThread(); }
};
// The initializer registers the environment before main runs; gtest takes ownership of the object
// and deletes it.
const ::testing::Environment* const kBindLog = ::testing::AddGlobalTestEnvironment(new BindLog);

// A loopback server on its own thread: echoes, closes at once, or streams without end.
class LoopbackServer {
 public:
  enum class Mode { Echo, CloseAtOnce, Stream };

  // Port 0 lets the system choose a free port, which Port() reads back from the acceptor.
  explicit LoopbackServer(Mode mode)
      : mode_(mode), acceptor_(context_, {asio::ip::make_address_v4("127.0.0.1"), 0}) {
    // The accept must be pending before the thread starts, because run() returns as soon as the
    // context has no work.
    Accept();
    thread_ = std::thread([this] { context_.run(); });
  }
  ~LoopbackServer() {
    // Stopping makes run() return even with operations pending; the join then ensures that no
    // handler is running when the members are destroyed.
    context_.stop();
    thread_.join();
  }
  int Port() const { return acceptor_.local_endpoint().port(); }
  int Accepted() const { return accepted_.load(); }
  // Closes every connection (on the server's thread).
  void CloseAll() {
    // Posting keeps sockets_ on the one thread that also fills it, so it needs no lock. The call
    // returns before the sockets are closed.
    asio::post(context_, [this] {
      for (auto& s : sockets_) {
        asio::error_code ec;
        s->close(ec);
      }
    });
  }

 private:
  void Accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
      // An error ends the chain, as only a successful accept starts the next one.
      if (ec) return;
      ++accepted_;
      auto s = std::make_shared<asio::ip::tcp::socket>(std::move(socket));
      // Keeps the connection open and within reach of CloseAll.
      sockets_.push_back(s);
      if (mode_ == Mode::CloseAtOnce) {
        asio::error_code ignored;
        s->close(ignored);
      } else if (mode_ == Mode::Echo) {
        Echo(s, std::make_shared<std::vector<std::uint8_t>>(65536));
      } else {
        Stream(s, std::make_shared<std::vector<std::uint8_t>>(4096, 7));
      }
      Accept();
    });
  }
  // Reads what is there, writes all of it back, then reads again. Read and write never overlap, so
  // one buffer is enough, and the captured pointers keep socket and buffer alive between steps.
  // Nothing is read during a write, so a large client send backs up.
  void Echo(std::shared_ptr<asio::ip::tcp::socket> s,
            std::shared_ptr<std::vector<std::uint8_t>> buf) {
    s->async_read_some(
        asio::buffer(*buf), [this, s, buf](const asio::error_code& ec, std::size_t n) {
          if (ec) return;
          asio::async_write(*s, asio::buffer(buf->data(), n),
                            [this, s, buf](const asio::error_code& wec, std::size_t) {
                              if (!wec) Echo(s, buf);
                            });
        });
  }
  // Each finished write starts the next, until an error such as the client's disconnect ends the
  // chain.
  void Stream(std::shared_ptr<asio::ip::tcp::socket> s,
              std::shared_ptr<std::vector<std::uint8_t>> buf) {
    asio::async_write(*s, asio::buffer(*buf),
                      [this, s, buf](const asio::error_code& ec, std::size_t) {
                        if (!ec) Stream(s, buf);
                      });
  }

  Mode mode_;
  // Declared before the acceptor, which is constructed from it; members are built in declaration
  // order.
  asio::io_context context_;
  asio::ip::tcp::acceptor acceptor_;
  std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// Records what the connector reports, from the socket's thread.
class Recorder : public IMsgReciever {
 public:
  void OnConnected(Connector& c, bool ok) override {
    Record([&] { connects.push_back({c.mSessionId(), ok}); });
  }
  void OnMsgReaded(Connector&, const SocketBytes& bytes) override {
    Record([&] { received.insert(received.end(), bytes.begin(), bytes.end()); });
  }
  void OnSended(Connector&, int n) override {
    Record([&] { sent.push_back(n); });
  }
  void OnBroken(Connector&, const std::string& reason) override {
    Record([&] { broken.push_back(reason); });
  }

  template <class Pred>
  bool WaitFor(Pred pred, std::chrono::milliseconds limit = 10s) {
    // The predicate runs under the mutex that Record takes, so it can read the recorded vectors.
    // The result is false if the limit passes first.
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, limit, [&] { return pred(); });
  }

  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::pair<int, bool>> connects;
  SocketBytes received;
  std::vector<int> sent;
  std::vector<std::string> broken;
  std::atomic<int> calls{0};

 private:
  template <class F>
  void Record(F f) {
    // Counted before the lock is taken, so a callback that is still waiting for the mutex shows up
    // too.
    ++calls;
    {
      std::lock_guard<std::mutex> lock(mutex);
      f();
    }
    // Notified after the lock is released, so a woken waiter does not block on it at once.
    cv.notify_all();
  }
};

SocketBytes Pattern(std::size_t n, std::uint8_t seed) {
  SocketBytes out(n);
  // The cast keeps the low byte: with seed 1, index 9 gives 280 and so 24. At the same index the
  // two seeds used below always give different bytes.
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 31 + seed);
  return out;
}

TEST(TcpClient, ConnectsAndEchoes) {
  LoopbackServer server(LoopbackServer::Mode::Echo);
  Recorder r;
  // Declared after the recorder and so destroyed before it, since the connector is handed a
  // pointer to it.
  Connector c;
  c.Initialize(&r);
  c.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(r.WaitFor([&] { return !r.connects.empty(); }));
  EXPECT_EQ(r.connects[0], std::make_pair(1, true));
  EXPECT_TRUE(c.mConnected());
  c.Send({'h', 'e', 'l', 'l', 'o'});
  // Waits for both, as the echo and the send report are separate callbacks.
  ASSERT_TRUE(r.WaitFor([&] { return r.received.size() == 5 && r.sent.size() == 1; }));
  EXPECT_EQ(r.sent[0], 5);
  EXPECT_EQ(std::string(r.received.begin(), r.received.end()), "hello");
}

// Sends larger than the socket buffers go out in parts; each reports its whole size once, and
// queued sends never interleave.
TEST(TcpClient, LargeQueuedSendsGoOutWholeAndInOrder) {
  LoopbackServer server(LoopbackServer::Mode::Echo);
  Recorder r;
  Connector c;
  c.Initialize(&r);
  c.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(r.WaitFor([&] { return c.mConnected(); }));
  // 6 MiB and 5 MiB, 11534336 bytes in all, which is why the echo gets 30 s instead of the default
  // 10 s.
  const SocketBytes a = Pattern(6 << 20, 1);
  const SocketBytes b = Pattern(5 << 20, 2);
  c.Send(a);
  // Handed over without waiting for the report on the first send, so the order depends on the
  // connector's queue.
  c.Send(b);
  ASSERT_TRUE(r.WaitFor([&] { return r.received.size() == a.size() + b.size(); }, 30s));
  ASSERT_TRUE(r.WaitFor([&] { return r.sent.size() == 2; }));
  EXPECT_EQ(r.sent, (std::vector<int>{6 << 20, 5 << 20}));
  SocketBytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_TRUE(r.received == both);
}

TEST(TcpClient, PeerCloseIsBrokenThenReconnectUsesANewSession) {
  LoopbackServer closing(LoopbackServer::Mode::CloseAtOnce);
  Recorder r;
  Connector c;
  c.Initialize(&r);
  c.Connect("127.0.0.1", closing.Port());
  // The connect itself succeeds before the peer closes, so connects already holds one entry and
  // the next wait asks for two.
  ASSERT_TRUE(r.WaitFor([&] { return !r.broken.empty(); }));
  EXPECT_NE(r.broken[0].find("[Socket]  [SessionID:1] ---- OnReceived Error : "), std::string::npos)
      << r.broken[0];
  EXPECT_FALSE(c.mConnected());

  LoopbackServer echo(LoopbackServer::Mode::Echo);
  c.Connect("127.0.0.1", echo.Port());
  ASSERT_TRUE(r.WaitFor([&] { return r.connects.size() == 2; }));
  EXPECT_EQ(r.connects[1], std::make_pair(2, true));
  // The first session's socket is silent now: closing its peer reports nothing.
  LoopbackServer other(LoopbackServer::Mode::Echo);
  // The second session is still open here; this connect replaces it.
  c.Connect("127.0.0.1", other.Port());
  ASSERT_TRUE(r.WaitFor([&] { return r.connects.size() == 3; }));
  const std::size_t brokenBefore = r.broken.size();
  echo.CloseAll();
  // The absence of a report cannot be waited for, so a stray one gets 200 ms to arrive.
  std::this_thread::sleep_for(200ms);
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    EXPECT_EQ(r.broken.size(), brokenBefore);
  }
  // Shows that the third session still works after the old peer has closed.
  c.Send({'o', 'k'});
  ASSERT_TRUE(r.WaitFor([&] { return r.received.size() == 2; }));
}

// A closed port and a host name that is not an IPv4 literal both fail the connect, reported
// as broken first.
TEST(TcpClient, ClosedPortAndHostNamesFail) {
  int closedPort = 0;
  {
    // Takes a free port and gives it up at the end of the scope, so nothing listens there.
    LoopbackServer gone(LoopbackServer::Mode::Echo);
    closedPort = gone.Port();
  }
  // Besides the closed port: a name, a port inside the host text, an IPv6 literal, and a port
  // above 65535.
  struct Case {
    std::string host;
    int port;
  } cases[] = {{"127.0.0.1", closedPort},
               {"localhost", 80},
               {"127.0.0.1:80", 80},
               {"::1", 80},
               {"127.0.0.1", 70000}};
  for (const Case& k : cases) {
    Recorder r;
    Connector c;
    c.Initialize(&r);
    c.Connect(k.host, k.port);
    ASSERT_TRUE(r.WaitFor([&] { return !r.connects.empty(); })) << k.host;
    EXPECT_FALSE(r.connects[0].second);
    // Needs no wait of its own, because the broken report comes before the failed connect.
    ASSERT_EQ(r.broken.size(), 1u);
    EXPECT_NE(r.broken[0].find("OnConnected Error : "), std::string::npos) << r.broken[0];
    EXPECT_FALSE(c.mConnected());
    c.Send({'x'});  // refused: not connected
  }
}

// Once Disconnect has returned, no callback runs, even with data streaming in.
TEST(TcpClient, NoCallbackAfterDisconnect) {
  LoopbackServer server(LoopbackServer::Mode::Stream);
  // Whether a callback is running when Disconnect is called depends on timing, so one round would
  // prove little.
  for (int round = 0; round < 20; ++round) {
    Recorder r;
    Connector c;
    c.Initialize(&r);
    c.Connect("127.0.0.1", server.Port());
    // The server writes 4096 bytes at a time, so more than 10000 means a third write has begun to
    // arrive and the stream is flowing.
    ASSERT_TRUE(r.WaitFor([&] { return r.received.size() > 10000; }));
    c.Disconnect();
    // Read after Disconnect has returned, since callbacks may still run during the call.
    const int after = r.calls.load();
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(r.calls.load(), after);
  }
}

}  // namespace
}  // namespace mossbay
