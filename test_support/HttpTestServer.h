#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kiv::test {

// An HTTP/1.1 server on 127.0.0.1 with a port from the system, for the tests
// of HTTP clients. It runs on its own threads from construction to stop() or
// destruction, records every request it receives and answers from a set of
// canned routes (any method):
//   /bytes?n=N                  N bytes of body_byte(i), with a length
//   /chunked?n=N&piece=P        N bytes of body_byte(i) in chunks of P, no length
//   /slow?n=N&pieces=K&delay_ms=D  N bytes in K chunks, D ms before each
//   /stall                      no answer until the server stops (at most 60 s)
//   /cut?n=N                    announces N bytes, sends half, closes
//   /echo                       the request body, with the request's content type
//   /headers                    the request's header lines, "Name: value\n" each
//   /form                       one line per multipart part:
//                               "name|filename|content_type|size\n"
//   a path given to set_reply   that reply
// Other paths get 404. Stopping wakes the stalls and slow bodies first, so it
// never waits for a client; it returns within about a second.
class HttpTestServer {
public:
  using HeaderList = std::vector<std::pair<std::string, std::string>>;

  struct Part {
    std::string name;
    std::string content;
    std::string filename;
    std::string content_type;
  };

  struct Request {
    std::string method;
    std::string path;
    HeaderList headers;  // as received
    std::string body;    // empty for multipart forms: see parts
    std::vector<Part> parts;

    // Value of the first header of that name (any case); "" when absent.
    std::string header(const std::string &name) const;
    bool has_header(const std::string &name) const;
    // The first part of that name, null when absent.
    const Part *part(const std::string &name) const;
  };

  // Raises std::runtime_error when it cannot listen within 5 s.
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer &) = delete;
  HttpTestServer &operator=(const HttpTestServer &) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" followed by path_and_query.
  std::string url(const std::string &path_and_query) const;

  // From now on, requests for path (without query) get this answer.
  void set_reply(const std::string &path, int status, const HeaderList &headers, const std::string &body);

  std::vector<Request> requests() const;
  // The request received last; raises std::runtime_error when there is none.
  Request last_request() const;

  // Idempotent; the destructor calls it.
  void stop();

  // Byte i of the canned bodies.
  static char body_byte(std::size_t i) { return static_cast<char>((i * 131 + 7) & 0xFF); }
  static std::string body(std::size_t n);

private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

} // namespace kiv::test
