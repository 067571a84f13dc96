#include "test_support/HttpTestServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <strings.h>
#include <thread>

namespace kiv::test {

namespace {

// Canned bodies stay below this, so a typing error in a test cannot make the
// server allocate or send without end.
constexpr std::size_t max_canned_len = std::size_t(1) << 30;

std::size_t size_param(const httplib::Request &req, const char *name, std::size_t fallback) {
  if (!req.has_param(name)) {
    return fallback;
  }
  const unsigned long long val = std::stoull(req.get_param_value(name));
  return static_cast<std::size_t>(std::min<unsigned long long>(val, max_canned_len));
}

std::string canned_piece(std::size_t offset, std::size_t len) {
  std::string piece(len, '\0');
  for (std::size_t i = 0; i < len; ++i) {
    piece[i] = HttpTestServer::body_byte(offset + i);
  }
  return piece;
}

} // namespace

struct HttpTestServer::Impl {
  struct Reply {
    int status;
    HeaderList headers;
    std::string body;
  };

  httplib::Server svr;
  std::thread thread;
  std::atomic<bool> listen_done{false};
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable cv;
  bool stopping = false;
  bool stopped = false;
  std::vector<Request> requests;
  std::map<std::string, Reply> replies;

  // True when the server stops before ms have passed.
  bool wait_stop(std::chrono::milliseconds ms) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, ms, [this] { return stopping; });
  }

  void record(const httplib::Request &req) {
    Request rec;
    rec.method = req.method;
    rec.path = req.path;
    for (const auto &[name, value] : req.headers) {
      rec.headers.emplace_back(name, value);
    }
    rec.body = req.body;
    for (const auto &[name, file] : req.files) {
      rec.parts.push_back(Part{file.name, file.content, file.filename, file.content_type});
    }
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back(std::move(rec));
  }

  void handle(const httplib::Request &req, httplib::Response &res) {
    record(req);
    {
      std::unique_lock<std::mutex> lock(mutex);
      const auto it = replies.find(req.path);
      if (it != replies.end()) {
        const Reply reply = it->second;
        lock.unlock();
        res.status = reply.status;
        for (const auto &[name, value] : reply.headers) {
          res.headers.emplace(name, value);
        }
        res.body = reply.body;
        return;
      }
    }
    const std::string &path = req.path;
    if (path == "/bytes") {
      const std::size_t n = size_param(req, "n", 0);
      res.set_content_provider(n, "application/octet-stream",
                               [](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 const std::string piece = canned_piece(offset, std::min<std::size_t>(length, 65536));
                                 return sink.write(piece.data(), piece.size());
                               });
    } else if (path == "/chunked") {
      const std::size_t n = size_param(req, "n", 0);
      const std::size_t piece_len = std::max<std::size_t>(size_param(req, "piece", 1000), 1);
      res.set_chunked_content_provider("application/octet-stream",
                                       [n, piece_len](std::size_t offset, httplib::DataSink &sink) {
                                         if (offset >= n) {
                                           sink.done();
                                           return true;
                                         }
                                         const std::string piece =
                                             canned_piece(offset, std::min(piece_len, n - offset));
                                         return sink.write(piece.data(), piece.size());
                                       });
    } else if (path == "/slow") {
      const std::size_t n = size_param(req, "n", 0);
      const std::size_t pieces = std::max<std::size_t>(size_param(req, "pieces", 1), 1);
      const std::size_t piece_len = std::max<std::size_t>((n + pieces - 1) / pieces, 1);
      const std::chrono::milliseconds delay(std::min<std::size_t>(size_param(req, "delay_ms", 0), 10000));
      res.set_chunked_content_provider("application/octet-stream",
                                       [this, n, piece_len, delay](std::size_t offset, httplib::DataSink &sink) {
                                         if (offset >= n) {
                                           sink.done();
                                           return true;
                                         }
                                         if (wait_stop(delay)) {
                                           return false;
                                         }
                                         const std::string piece =
                                             canned_piece(offset, std::min(piece_len, n - offset));
                                         return sink.write(piece.data(), piece.size());
                                       });
    } else if (path == "/stall") {
      wait_stop(std::chrono::seconds(60));
      res.status = 503;
      res.set_content("stopped", "text/plain");
    } else if (path == "/cut") {
      const std::size_t n = std::max<std::size_t>(size_param(req, "n", 2), 2);
      res.set_content_provider(n, "application/octet-stream",
                               [n](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 if (offset >= n / 2) {
                                   return false;
                                 }
                                 const std::string piece = canned_piece(offset, std::min(length, n / 2 - offset));
                                 return sink.write(piece.data(), piece.size());
                               });
    } else if (path == "/echo") {
      const std::string type = req.get_header_value("Content-Type");
      res.set_content(req.body, type.empty() ? "application/octet-stream" : type.c_str());
    } else if (path == "/headers") {
      std::string text;
      for (const auto &[name, value] : req.headers) {
        text += name + ": " + value + "\n";
      }
      res.set_content(text, "text/plain");
    } else if (path == "/form") {
      std::string text;
      for (const auto &[name, file] : req.files) {
        text += file.name + "|" + file.filename + "|" + file.content_type + "|" + std::to_string(file.content.size()) +
                "\n";
      }
      res.set_content(text, "text/plain");
    } else {
      res.status = 404;
      res.set_content("no such canned route", "text/plain");
    }
  }
};

std::string HttpTestServer::Request::header(const std::string &name) const {
  for (const auto &[key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) {
      return value;
    }
  }
  return std::string();
}

bool HttpTestServer::Request::has_header(const std::string &name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&name](const auto &h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; });
}

const HttpTestServer::Part *HttpTestServer::Request::part(const std::string &name) const {
  for (const Part &p : parts) {
    if (p.name == name) {
      return &p;
    }
  }
  return nullptr;
}

HttpTestServer::HttpTestServer() : _impl(std::make_unique<Impl>()) {
  Impl &impl = *_impl;
  // Short waits on idle or silent connections bound the time stop() takes.
  impl.svr.set_keep_alive_timeout(1);
  impl.svr.set_read_timeout(1, 0);
  impl.svr.set_write_timeout(2, 0);
  const auto handler = [&impl](const httplib::Request &req, httplib::Response &res) { impl.handle(req, res); };
  impl.svr.Get(".*", handler);
  impl.svr.Post(".*", handler);
  impl.svr.Put(".*", handler);
  impl.svr.Patch(".*", handler);
  impl.svr.Delete(".*", handler);
  impl.svr.Options(".*", handler);
  impl.port = impl.svr.bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) {
    throw std::runtime_error("kiv::test::HttpTestServer::HttpTestServer(): Cannot bind to 127.0.0.1.");
  }
  impl.thread = std::thread([&impl] {
    impl.svr.listen_after_bind();
    impl.listen_done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!impl.svr.is_running() && !impl.listen_done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!impl.svr.is_running()) {
    if (impl.listen_done) {
      impl.thread.join();
    } else {
      // Stuck before listening: neither stop() nor join() could end it.
      impl.thread.detach();
      static_cast<void>(_impl.release());
    }
    throw std::runtime_error("kiv::test::HttpTestServer::HttpTestServer(): The server did not start.");
  }
}

HttpTestServer::~HttpTestServer() { stop(); }

int HttpTestServer::port() const { return _impl->port; }

std::string HttpTestServer::url(const std::string &path_and_query) const {
  return "http://127.0.0.1:" + std::to_string(_impl->port) + path_and_query;
}

void HttpTestServer::set_reply(const std::string &path, int status, const HeaderList &headers,
                               const std::string &body) {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  _impl->replies[path] = Impl::Reply{status, headers, body};
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  return _impl->requests;
}

HttpTestServer::Request HttpTestServer::last_request() const {
  std::lock_guard<std::mutex> lock(_impl->mutex);
  if (_impl->requests.empty()) {
    throw std::runtime_error("kiv::test::HttpTestServer::last_request(): No request received.");
  }
  return _impl->requests.back();
}

void HttpTestServer::stop() {
  if (!_impl) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (_impl->stopped) {
      return;
    }
    _impl->stopping = true;
    _impl->stopped = true;
  }
  _impl->cv.notify_all();
  _impl->svr.stop();
  _impl->thread.join();
}

std::string HttpTestServer::body(std::size_t n) { return canned_piece(0, n); }

} // namespace kiv::test
