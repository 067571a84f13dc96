// A 10 MiB GET into a CurlEasy::Downloader, next to curl_easy_perform with a
// bare write callback appending to a vector, against the same in-process
// server in the same run. Both reuse one handle (and so one connection)
// across iterations; the server is a minimal keep-alive responder on
// 127.0.0.1 so that its own cost stays small and equal for both.

#include "kiv/net/CurlEasy.h"
#include "kiv/net/CurlEasyDownloader.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t BODY_LEN = std::size_t(10) << 20;
constexpr int POLL_MS = 100;

// Answers every request on every connection with the same 10 MiB body.
class BodyServer {
public:
  BodyServer() {
    _reply = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
             std::to_string(BODY_LEN) + "\r\n\r\n";
    _body_offset = _reply.size();
    _reply.resize(_body_offset + BODY_LEN);
    for (std::size_t i = 0; i < BODY_LEN; ++i) {
      _reply[_body_offset + i] = static_cast<char>((i * 131 + 7) & 0xFF);
    }
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    bind(_fd, reinterpret_cast<sockaddr *>(&addr), len);
    listen(_fd, 8);
    getsockname(_fd, reinterpret_cast<sockaddr *>(&addr), &len);
    _url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/body";
    _accept_thread = std::thread([this] { accept_loop(); });
  }

  ~BodyServer() {
    _stop = true;
    _accept_thread.join();
    std::lock_guard<std::mutex> lock(_mutex);
    for (std::thread &t : _conn_threads) {
      t.join();
    }
    close(_fd);
  }

  const std::string &url() const { return _url; }

private:
  void accept_loop() {
    while (!_stop) {
      pollfd pfd{_fd, POLLIN, 0};
      if (poll(&pfd, 1, POLL_MS) != 1) {
        continue;
      }
      const int conn = accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn >= 0) {
        std::lock_guard<std::mutex> lock(_mutex);
        _conn_threads.emplace_back([this, conn] { serve(conn); });
      }
    }
  }

  void serve(int conn) {
    std::string request;
    char buf[4096];
    while (!_stop) {
      pollfd pfd{conn, POLLIN, 0};
      if (poll(&pfd, 1, POLL_MS) != 1) {
        continue;
      }
      const ssize_t n = recv(conn, buf, sizeof(buf), 0);
      if (n <= 0) {
        break;
      }
      request.append(buf, static_cast<std::size_t>(n));
      if (request.find("\r\n\r\n") == std::string::npos) {
        continue;
      }
      request.clear();
      if (!send_all(conn)) {
        break;
      }
    }
    close(conn);
  }

  bool send_all(int conn) {
    std::size_t sent = 0;
    while (sent < _reply.size() && !_stop) {
      const ssize_t n = send(conn, _reply.data() + sent, _reply.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) {
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::string _reply;
  std::size_t _body_offset = 0;
  int _fd = -1;
  std::string _url;
  std::atomic<bool> _stop{false};
  std::thread _accept_thread;
  std::mutex _mutex;
  std::vector<std::thread> _conn_threads;
};

void BM_HttpGet10MiB_Downloader(benchmark::State &state) {
  BodyServer server;
  kiv::net::CurlEasy transfer(server.url());
  kiv::net::CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  for (auto _ : state) {
    downloader.clear_data();
    if (transfer.perform() != CURLE_OK || downloader.use_data().size() != BODY_LEN) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BODY_LEN));
}
BENCHMARK(BM_HttpGet10MiB_Downloader)->Unit(benchmark::kMillisecond)->UseRealTime();

std::size_t append_bytes(char *data_ptr, std::size_t size, std::size_t count, void *buffer_ptr) {
  auto &buffer = *static_cast<std::vector<std::uint8_t> *>(buffer_ptr);
  const std::size_t len = size * count;
  buffer.insert(buffer.end(), reinterpret_cast<std::uint8_t *>(data_ptr),
                reinterpret_cast<std::uint8_t *>(data_ptr) + len);
  return len;
}

void BM_HttpGet10MiB_BareCurl(benchmark::State &state) {
  BodyServer server;
  CURL *curl_ptr = curl_easy_init();
  std::vector<std::uint8_t> buffer;
  curl_easy_setopt(curl_ptr, CURLOPT_URL, server.url().c_str());
  curl_easy_setopt(curl_ptr, CURLOPT_WRITEFUNCTION, &append_bytes);
  curl_easy_setopt(curl_ptr, CURLOPT_WRITEDATA, &buffer);
  for (auto _ : state) {
    std::vector<std::uint8_t>().swap(buffer);
    buffer.reserve(256);
    if (curl_easy_perform(curl_ptr) != CURLE_OK || buffer.size() != BODY_LEN) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  curl_easy_cleanup(curl_ptr);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(BODY_LEN));
}
BENCHMARK(BM_HttpGet10MiB_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
