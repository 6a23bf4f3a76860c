/*
 * Runs TCP client sockets on one shared worker thread. The public object only copies callbacks and
 * posts work; the socket, the send queue and the read loop belong to a shared Impl and are touched
 * on its strand. A successful connect starts a read that renews itself after each delivery, while
 * sends form a chain in which each finished write starts the next. Callbacks run under a mutex,
 * which is how Disconnect can promise silence once it returns.
 */
#include "src/services/net/proto_socket.h"

#include <asio.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace mossbay {

namespace {

// The worker thread that runs every socket's completions; it lives as long as the process.
class SocketService {
 public:
  static asio::io_context& Context() {
    static SocketService service;
    return service.context_;
  }

 private:
  // The guard keeps run() from returning while no socket has work. Members are built in
  // declaration order, so the context and guard must stay declared before the thread that uses
  // them.
  SocketService() : guard_(asio::make_work_guard(context_)), thread_([this] { context_.run(); }) {}
  ~SocketService() {
    guard_.reset();
    context_.stop();
    if (thread_.joinable()) thread_.join();
  }
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::thread thread_;
};

}  // namespace

// Each pending handler holds a shared_ptr to this state, so it outlives its ProtoSocket until the
// last completion has run.
struct ProtoSocket::Impl : std::enable_shared_from_this<Impl> {
  explicit Impl(int session)
      : sessionId(session),
        strand(asio::make_strand(SocketService::Context())),
        socket(strand),
        receiveBuffer(kReceiveBufferBytes) {}

  const int sessionId;
  asio::strand<asio::io_context::executor_type> strand;
  asio::ip::tcp::socket socket;
  std::vector<std::uint8_t> receiveBuffer;
  // Guarded by the strand: the sends waiting, the first one going out, and how far it got.
  std::deque<SocketBytes> sends;
  std::size_t sentOfFirst = 0;

  // The callbacks; cleared by Disconnect. Recursive, so Disconnect may run inside a callback.
  std::recursive_mutex callbackMutex;
  std::function<void(int, bool)> onConnect;
  std::function<void(int, const std::string&)> onBroken;
  std::function<void(int, const SocketBytes&)> onRead;
  std::function<void(int, int)> onSend;

  // Holds the lock for the whole call, so Close on another thread waits until a running callback
  // has returned.
  template <class F>
  void WithCallbacks(F&& f) {
    std::lock_guard<std::recursive_mutex> lock(callbackMutex);
    f();
  }

  void Broken(const std::string& reason) {
    WithCallbacks([&] {
      // Calls a copy: a Disconnect from inside the callback clears the member, which would
      // otherwise destroy the function while it runs.
      if (auto f = onBroken) {
        f(sessionId, "[Socket]  [SessionID:" + std::to_string(sessionId) + "] ---- " + reason);
      }
    });
  }

  void Connect(const std::string& ip, int port) {
    asio::error_code ec;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(ip, ec);
    auto self = shared_from_this();
    // The range is checked before the cast to unsigned short below, where 65536 would turn into 0.
    // As with a failed connect, the broken report comes first, then the connect result false.
    if (ec || port < 0 || port > 65535) {
      const std::string why = ec ? ec.message() : std::string("Invalid port");
      asio::post(strand, [self, why] {
        self->Broken("OnConnected Error : " + why);
        self->WithCallbacks([&] {
          if (auto f = self->onConnect) f(self->sessionId, false);
        });
      });
      return;
    }
    const asio::ip::tcp::endpoint end(address, static_cast<unsigned short>(port));
    socket.async_connect(end, [self](const asio::error_code& error) {
      if (error) {
        self->Broken("OnConnected Error : " + error.message());
        self->WithCallbacks([&] {
          if (auto f = self->onConnect) f(self->sessionId, false);
        });
        return;
      }
      self->WithCallbacks([&] {
        if (auto f = self->onConnect) f(self->sessionId, true);
      });
      self->Receive();
    });
  }

  void Receive() {
    auto self = shared_from_this();
    socket.async_read_some(
        asio::buffer(receiveBuffer), [self](const asio::error_code& error, std::size_t n) {
          // An error or the end of the stream ends the read loop; no further read is started from
          // here.
          if (error || n == 0) {
            self->Broken("OnReceived Error : " +
                         (error ? error.message() : std::string("End of file")));
            return;
          }
          // The bytes are copied out because the next Receive reuses the buffer.
          const SocketBytes bytes(self->receiveBuffer.begin(),
                                  self->receiveBuffer.begin() + static_cast<std::ptrdiff_t>(n));
          self->WithCallbacks([&] {
            if (auto f = self->onRead) f(self->sessionId, bytes);
          });
          self->Receive();
        });
  }

  void Queue(SocketBytes bytes) {
    auto self = shared_from_this();
    asio::post(strand, [self, bytes = std::move(bytes)]() mutable {
      self->sends.push_back(std::move(bytes));
      // A size of 1 means nothing was going out, so the chain must be started here. Otherwise the
      // completion of the current write reaches this entry.
      if (self->sends.size() == 1) self->WriteFirst();
    });
  }

  // On the strand: sends the rest of the first queued send.
  void WriteFirst() {
    auto self = shared_from_this();
    // The buffer must stay put until the write completes. Appending to a deque leaves references
    // to its elements valid, so Queue may add sends meanwhile.
    const SocketBytes& first = sends.front();
    socket.async_write_some(
        asio::buffer(first.data() + sentOfFirst, first.size() - sentOfFirst),
        [self](const asio::error_code& error, std::size_t n) {
          if (error || n == 0) {
            // One failed write drops every waiting send, and none of them gets an onSend.
            self->sends.clear();
            self->sentOfFirst = 0;
            self->Broken("OnSended Error : " + (error ? error.message() : std::string("No bytes")));
            return;
          }
          self->sentOfFirst += n;
          const std::size_t total = self->sends.front().size();
          // A write may take only part: of 10000 bytes with 4000 gone, the next write starts at
          // offset 4000 with 6000 left. onSend reports 10000 once, at the end.
          if (self->sentOfFirst < total) return self->WriteFirst();
          self->sends.pop_front();
          self->sentOfFirst = 0;
          self->WithCallbacks([&] {
            if (auto f = self->onSend) f(self->sessionId, static_cast<int>(total));
          });
          if (!self->sends.empty()) self->WriteFirst();
        });
  }

  // The callbacks are cleared at once, the socket is closed later on the strand. Operations
  // cancelled by the close still complete with an error, but Broken then finds no callback to
  // call.
  void Close() {
    {
      std::lock_guard<std::recursive_mutex> lock(callbackMutex);
      onConnect = nullptr;
      onBroken = nullptr;
      onRead = nullptr;
      onSend = nullptr;
    }
    auto self = shared_from_this();
    asio::post(strand, [self] {
      asio::error_code ignored;
      self->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      self->socket.close(ignored);
      self->sends.clear();
    });
  }
};

ProtoSocket::ProtoSocket(int sessionId)
    : sessionId_(sessionId), impl_(std::make_shared<Impl>(sessionId)) {}

ProtoSocket::~ProtoSocket() {
  Disconnect();
}

void ProtoSocket::Connect(const std::string& ip, int port) {
  {
    // The callbacks are copied here, so assigning the public members later has no effect until the
    // next Connect.
    std::lock_guard<std::recursive_mutex> lock(impl_->callbackMutex);
    impl_->onConnect = OnConnectResult;
    impl_->onBroken = OnBrokenResult;
    impl_->onRead = OnReadResult;
    impl_->onSend = OnSendResult;
  }
  auto impl = impl_;
  asio::post(impl->strand, [impl, ip, port] { impl->Connect(ip, port); });
}

void ProtoSocket::Send(const std::uint8_t* bytes, std::size_t length) {
  // An empty write would complete with zero bytes, which WriteFirst treats as a failure that
  // clears the queue.
  if (length == 0) return;
  impl_->Queue(SocketBytes(bytes, bytes + length));
}

void ProtoSocket::Disconnect() {
  OnConnectResult = nullptr;
  OnBrokenResult = nullptr;
  OnReadResult = nullptr;
  OnSendResult = nullptr;
  impl_->Close();
}

}  // namespace mossbay
