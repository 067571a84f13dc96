#pragma once

#include "json/Json.h"

#include <string>
#include <vector>

namespace kiv::tessor::client::url {

// One call to the web service: an HTTP request with extra header lines whose
// answer is [status, result] in JSON (status 0: success). Blocks the calling
// thread for the whole transfer.
//
// TLS verification stays on; the transfer is bounded by the connect and total
// time-outs. Failures are logged with the URL (its query dropped) and the
// names of the header lines, never their values.
class RpcCall {
public:
  static constexpr double DEFAULT_CONNECT_TIMEOUT_S = 10.0;
  static constexpr double DEFAULT_TOTAL_TIMEOUT_S = 120.0;
  // Bytes of a failed answer's body that reach the log.
  static constexpr std::size_t MAX_LOGGED_BODY = 512;

  void set_url(const std::string &url) { _url = url; }
  // One whole "Name: value" line; sent in the order pushed.
  void push_http_header(const std::string &line) { _header_arr.push_back(line); }
  void set_timeouts(double connect_s, double total_s) {
    _connect_timeout_s = connect_s;
    _total_timeout_s = total_s;
  }

  // 0 with the answer's result object, or -1 with result emptied.
  int perform(kiv::json::Element &result);
  // "  headers:", then each header line's name.
  void trace_http_header_arr() const;

private:
  // The URL without its query or fragment: signed links carry secrets there.
  std::string url_for_log() const;
  void trace_body(const std::string &body) const;

  std::string _url;
  std::vector<std::string> _header_arr;
  double _connect_timeout_s = DEFAULT_CONNECT_TIMEOUT_S;
  double _total_timeout_s = DEFAULT_TOTAL_TIMEOUT_S;
};

} // namespace kiv::tessor::client::url
