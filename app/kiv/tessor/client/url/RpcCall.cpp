#include "kiv/tessor/client/url/RpcCall.h"

#include "kiv/net/CurlEasy.h"
#include "kiv/net/CurlEasyDownloader.h"
#include "kiv/odbg/Log.h"

namespace kiv::tessor::client::url {

namespace {

constexpr std::size_t DOWNLOAD_RESERVE = 256;

} // namespace

int RpcCall::perform(kiv::json::Element &result) {
  result = kiv::json::Element::make_object();
  const std::string url_log = url_for_log();

  kiv::net::CurlEasy transfer(_url);
  kiv::net::CurlEasy::Downloader downloader(DOWNLOAD_RESERVE);
  downloader.bind(transfer);
  transfer.set_custom_http_header(_header_arr);
  transfer.set_connect_timeout(_connect_timeout_s);
  transfer.set_total_timeout(_total_timeout_s);
  transfer.disable_signal(true);
  transfer.disable_ssl_verify_peer(false);
  transfer.disable_ssl_verify_host(false);

  const CURLcode code = transfer.perform();
  if (code != CURLE_OK) {
    KIV_LOG_ERR("Rpc Call for %1% failed with curl error %2%", url_log.c_str(), int(code));
    trace_http_header_arr();
    return -1;
  }
  const long http_code = transfer.get_response_code();
  if (http_code != 200) {
    KIV_LOG_ERR("Rpc Call for %1% failed with http response %2%", url_log.c_str(), http_code);
    trace_http_header_arr();
    return -1;
  }

  const std::vector<std::uint8_t> &data = downloader.use_data();
  const std::string body(data.begin(), data.end());
  kiv::json::Element root;
  const bool ok = kiv::json::Element::read(body, root) && root.is_array() && root.size() >= 2 &&
                  root.at(0).is_number() && root.at(1).is_object();
  if (!ok) {
    KIV_LOG_ERR("Rpc Call for %1% failed with malformed json", url_log.c_str());
    trace_http_header_arr();
    trace_body(body);
    return -1;
  }
  const double status = root.at(0).get_number();
  if (!(status > -1.0 && status < 1.0)) { // truncated toward zero, it is not 0
    const long long status_int = (status > -9.2e18 && status < 9.2e18) ? static_cast<long long>(status) : -1;
    KIV_LOG_ERR("Rpc Call for %1% failed with json status %2%", url_log.c_str(), status_int);
    trace_http_header_arr();
    trace_body(body);
    return -1;
  }
  result = root.at(1);
  return 0;
}

void RpcCall::trace_http_header_arr() const {
  KIV_LOG_ERR("  headers:");
  for (const std::string &line : _header_arr) {
    const std::string name = line.substr(0, line.find(':'));
    KIV_LOG_ERR("    %1%", name.c_str());
  }
}

std::string RpcCall::url_for_log() const { return _url.substr(0, _url.find_first_of("?#")); }

void RpcCall::trace_body(const std::string &body) const {
  const std::string shown = body.size() > MAX_LOGGED_BODY ? body.substr(0, MAX_LOGGED_BODY) + "…" : body;
  KIV_LOG_ERR("  json: %1%", shown.c_str());
}

} // namespace kiv::tessor::client::url
