// The progress callback, the multipart form calls and the double getters
// keep the library's older forms on purpose: callers bind raw callbacks of
// those forms.
#define CURL_DISABLE_DEPRECATION

#include "kiv/net/CurlEasy.h"

#include "kiv/net/CurlEasyFormSection.h"
#include "kiv/odbg/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::net {

namespace {

// The library also speaks "file" and more: a URL or a redirect taken from a
// server's answer must never reach local files.
constexpr const char *allowed_protocols = "http,https";

// A non-null address for empty byte runs: the library reads a null content
// as missing and a zero length as "measure the text".
const char empty_bytes[1] = {'\0'};

class CurlEasyGlobalInit {
public:
  CurlEasyGlobalInit() { curl_global_init(CURL_GLOBAL_ALL); }
  ~CurlEasyGlobalInit() { curl_global_cleanup(); }
  CurlEasyGlobalInit(const CurlEasyGlobalInit &) = delete;
  CurlEasyGlobalInit &operator=(const CurlEasyGlobalInit &) = delete;
};

long flag_to_long(bool flag) { return flag ? 1L : 0L; }

long seconds_to_ms(double seconds) { return static_cast<long>(seconds * 1000.0); }

curl_forms form_entry(CURLformoption option, const char *value) { return curl_forms{option, value}; }

curl_forms form_length(CURLformoption option, std::size_t len) {
  return curl_forms{option, reinterpret_cast<const char *>(static_cast<std::uintptr_t>(len))};
}

const char *bytes_or_empty(const std::vector<std::uint8_t> &bytes) {
  return bytes.empty() ? empty_bytes : reinterpret_cast<const char *>(bytes.data());
}

} // namespace

// Initialises the library once per process, cleans it up at exit.
static CurlEasyGlobalInit kiv_net_CurlEasyGlobalInit;

kiv::mem::SharedPtr<std::string> CurlEasy::_default_user_agent_sptr;

CurlEasy::CurlEasy() { init(); }

CurlEasy::CurlEasy(const std::string &url) {
  init();
  set_url(url, -1);
}

CurlEasy::~CurlEasy() { restore(); }

void CurlEasy::init() {
  _curl_ptr = curl_easy_init();
  set_base_options();
  const kiv::mem::SharedPtr<std::string> user_agent_sptr = _default_user_agent_sptr;
  if (user_agent_sptr.get() != nullptr) {
    set_user_agent(*user_agent_sptr);
  }
}

void CurlEasy::set_base_options() {
  std::memset(_error_buf, 0, sizeof(_error_buf));
  curl_easy_setopt(_curl_ptr, CURLOPT_ERRORBUFFER, _error_buf);
  // A library built without TLS refuses the whole list and would leave every
  // protocol allowed: fall back to plain HTTP then.
  if (curl_easy_setopt(_curl_ptr, CURLOPT_PROTOCOLS_STR, allowed_protocols) != CURLE_OK) {
    curl_easy_setopt(_curl_ptr, CURLOPT_PROTOCOLS_STR, "http");
  }
  if (curl_easy_setopt(_curl_ptr, CURLOPT_REDIR_PROTOCOLS_STR, allowed_protocols) != CURLE_OK) {
    curl_easy_setopt(_curl_ptr, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  }
}

void CurlEasy::restore() {
  // The handle goes first: it may still point to the lists, the form and
  // the strings.
  curl_easy_cleanup(_curl_ptr);
  _curl_ptr = nullptr;
  for (curl_slist *slist_ptr : _slist_list) {
    curl_slist_free_all(slist_ptr);
  }
  _slist_list.clear();
  std::vector<std::uint8_t>().swap(_post_fields);
  if (_http_post_ptr != nullptr) {
    curl_formfree(_http_post_ptr);
    _http_post_ptr = nullptr;
  }
  _form_sections.clear();
  _string_map.clear();
  _string_list_map.clear();
}

void CurlEasy::reset_all() {
  restore();
  init();
}

void CurlEasy::reset_easy() {
  curl_easy_reset(_curl_ptr);
  // The reset drops these too; without them a failure would leave the former
  // message and "file" URLs would be allowed again.
  set_base_options();
}

CURLcode CurlEasy::perform() { return curl_easy_perform(_curl_ptr); }

void CurlEasy::set_default_user_agent(const std::string &user_agent) {
  _default_user_agent_sptr = kiv::mem::SharedPtr<std::string>(new std::string(user_agent));
}

// Flags.

void CurlEasy::enable_verbose(bool flag) { curl_easy_setopt(_curl_ptr, CURLOPT_VERBOSE, flag_to_long(flag)); }
void CurlEasy::enable_header(bool flag) { curl_easy_setopt(_curl_ptr, CURLOPT_HEADER, flag_to_long(flag)); }
void CurlEasy::disable_progress(bool flag) { curl_easy_setopt(_curl_ptr, CURLOPT_NOPROGRESS, flag_to_long(flag)); }
void CurlEasy::disable_signal(bool flag) { curl_easy_setopt(_curl_ptr, CURLOPT_NOSIGNAL, flag_to_long(flag)); }

void CurlEasy::enable_fail_on_error(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_FAILONERROR, flag_to_long(flag));
}

void CurlEasy::enable_tcp_nodelay(bool flag) { curl_easy_setopt(_curl_ptr, CURLOPT_TCP_NODELAY, flag_to_long(flag)); }

void CurlEasy::enable_auto_referer(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_AUTOREFERER, flag_to_long(flag));
}

void CurlEasy::enable_ignore_content_length(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_IGNORE_CONTENT_LENGTH, flag_to_long(flag));
}

void CurlEasy::enable_content_decoding(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTP_CONTENT_DECODING, flag_to_long(flag));
}

void CurlEasy::disable_transfert_decoding(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTP_TRANSFER_DECODING, flag_to_long(!flag));
}

void CurlEasy::enable_ftp_transfert_ascii(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_TRANSFERTEXT, flag_to_long(flag));
}

void CurlEasy::enable_new_line_to_crlf(bool flag) { curl_easy_setopt(_curl_ptr, CURLOPT_CRLF, flag_to_long(flag)); }

void CurlEasy::request_file_modification_date(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_FILETIME, flag_to_long(flag));
}

void CurlEasy::enable_pool_fresh_connect(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_FRESH_CONNECT, flag_to_long(flag));
}

void CurlEasy::disable_pool_reuse(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_FORBID_REUSE, flag_to_long(flag));
}

void CurlEasy::enable_connect_only(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_CONNECT_ONLY, flag_to_long(flag));
}

void CurlEasy::disable_ssl_verify_peer(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSL_VERIFYPEER, flag_to_long(!flag));
}

void CurlEasy::disable_ssl_verify_host(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSL_VERIFYHOST, flag ? 0L : 2L);
}

void CurlEasy::disable_session_id_cache(bool flag) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSL_SESSIONID_CACHE, flag_to_long(!flag));
}

// Other plain options.

void CurlEasy::set_http_get() { curl_easy_setopt(_curl_ptr, CURLOPT_HTTPGET, 1L); }
void CurlEasy::set_no_body() { curl_easy_setopt(_curl_ptr, CURLOPT_NOBODY, 1L); }
void CurlEasy::set_upload() { curl_easy_setopt(_curl_ptr, CURLOPT_UPLOAD, 1L); }

void CurlEasy::clear_custom_request() {
  curl_easy_setopt(_curl_ptr, CURLOPT_CUSTOMREQUEST, static_cast<const char *>(nullptr));
}

void CurlEasy::set_http_version_to_1_0() {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
}

void CurlEasy::set_http_version_to_1_1() {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
}

void CurlEasy::set_http_version_to_auto() {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_NONE));
}

void CurlEasy::request_any_encoding() { curl_easy_setopt(_curl_ptr, CURLOPT_ENCODING, ""); }

void CurlEasy::request_no_encoding() {
  curl_easy_setopt(_curl_ptr, CURLOPT_ENCODING, static_cast<const char *>(nullptr));
}

void CurlEasy::set_dns_cache_timeout(long seconds) {
  curl_easy_setopt(_curl_ptr, CURLOPT_DNS_CACHE_TIMEOUT, seconds);
}

void CurlEasy::set_dns_cache_infinite() { curl_easy_setopt(_curl_ptr, CURLOPT_DNS_CACHE_TIMEOUT, -1L); }

void CurlEasy::set_auth_type(long mask) {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTPAUTH, static_cast<unsigned long>(mask));
}

void CurlEasy::enable_follow_location(bool follow, long max_redirections, bool unrestricted_auth) {
  curl_easy_setopt(_curl_ptr, CURLOPT_FOLLOWLOCATION, flag_to_long(follow));
  curl_easy_setopt(_curl_ptr, CURLOPT_MAXREDIRS, max_redirections);
  curl_easy_setopt(_curl_ptr, CURLOPT_UNRESTRICTED_AUTH, flag_to_long(unrestricted_auth));
}

void CurlEasy::resume_from(std::int64_t offset) {
  curl_easy_setopt(_curl_ptr, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
}

void CurlEasy::set_upload_file_size(std::int64_t size) {
  curl_easy_setopt(_curl_ptr, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
}

void CurlEasy::set_max_download_file_size(std::int64_t size) {
  curl_easy_setopt(_curl_ptr, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(size));
}

void CurlEasy::set_time_condition(curl_TimeCond cond, long time) {
  curl_easy_setopt(_curl_ptr, CURLOPT_TIMECONDITION, static_cast<long>(cond));
  curl_easy_setopt(_curl_ptr, CURLOPT_TIMEVALUE, time);
}

void CurlEasy::set_total_timeout(double seconds) {
  curl_easy_setopt(_curl_ptr, CURLOPT_TIMEOUT_MS, seconds_to_ms(seconds));
}

void CurlEasy::set_connect_timeout(double seconds) {
  curl_easy_setopt(_curl_ptr, CURLOPT_CONNECTTIMEOUT_MS, seconds_to_ms(seconds));
}

void CurlEasy::set_low_speed_limit(long bytes_per_second, long seconds) {
  curl_easy_setopt(_curl_ptr, CURLOPT_LOW_SPEED_LIMIT, bytes_per_second);
  curl_easy_setopt(_curl_ptr, CURLOPT_LOW_SPEED_TIME, seconds);
}

void CurlEasy::set_download_speed_limit(std::int64_t bytes_per_second) {
  curl_easy_setopt(_curl_ptr, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(bytes_per_second));
}

void CurlEasy::set_upload_speed_limit(std::int64_t bytes_per_second) {
  curl_easy_setopt(_curl_ptr, CURLOPT_MAX_SEND_SPEED_LARGE, static_cast<curl_off_t>(bytes_per_second));
}

void CurlEasy::set_pool_cache_size(long nbr_connections) {
  curl_easy_setopt(_curl_ptr, CURLOPT_MAXCONNECTS, nbr_connections);
}

void CurlEasy::set_ip_v(OptIPv ipv) { curl_easy_setopt(_curl_ptr, CURLOPT_IPRESOLVE, static_cast<long>(ipv)); }

void CurlEasy::set_ssl_version(OptSSLv version) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSLVERSION, static_cast<long>(version));
}

void CurlEasy::set_ssh_auth_type(long mask) { curl_easy_setopt(_curl_ptr, CURLOPT_SSH_AUTH_TYPES, mask); }

void CurlEasy::set_private_data(void *data_ptr) { curl_easy_setopt(_curl_ptr, CURLOPT_PRIVATE, data_ptr); }

CURLcode CurlEasy::set_default_ssl_engine() { return curl_easy_setopt(_curl_ptr, CURLOPT_SSLENGINE_DEFAULT, 1L); }

// String options.

const std::string &CurlEasy::keep(StringKey key, const std::string &text) {
  std::string &kept = _string_map[key];
  kept = text;
  return kept;
}

void CurlEasy::set_url(const std::string &url, long port) {
  curl_easy_setopt(_curl_ptr, CURLOPT_URL, keep(StringKey_URL, url).c_str());
  if (port != -1) {
    curl_easy_setopt(_curl_ptr, CURLOPT_PORT, port);
  }
}

void CurlEasy::set_local_interface(const std::string &name, long port, long port_range) {
  curl_easy_setopt(_curl_ptr, CURLOPT_INTERFACE, keep(StringKey_INTERFACE_NAME, name).c_str());
  if (port > 0) {
    curl_easy_setopt(_curl_ptr, CURLOPT_LOCALPORT, port);
  }
  if (port >= 0) {
    curl_easy_setopt(_curl_ptr, CURLOPT_LOCALPORTRANGE, port_range);
  }
}

void CurlEasy::set_auth(const std::string &user, const std::string &password) {
  const std::string user_pwd = password.empty() ? user : user + ":" + password;
  curl_easy_setopt(_curl_ptr, CURLOPT_USERPWD, keep(StringKey_AUTH_NAME_PWD, user_pwd).c_str());
}

void CurlEasy::request_encoding(const std::string &encoding) {
  curl_easy_setopt(_curl_ptr, CURLOPT_ENCODING, keep(StringKey_ENCODING, encoding).c_str());
}

void CurlEasy::set_post(const std::string &fields) {
  const std::string &kept = keep(StringKey_POST_FIELDS, fields);
  curl_easy_setopt(_curl_ptr, CURLOPT_POST, 1L);
  curl_easy_setopt(_curl_ptr, CURLOPT_POSTFIELDSIZE, -1L);
  curl_easy_setopt(_curl_ptr, CURLOPT_POSTFIELDS, kept.c_str());
}

void CurlEasy::set_referer(const std::string &referer) {
  curl_easy_setopt(_curl_ptr, CURLOPT_REFERER, keep(StringKey_REFERER, referer).c_str());
}

void CurlEasy::set_user_agent(const std::string &user_agent) {
  curl_easy_setopt(_curl_ptr, CURLOPT_USERAGENT, keep(StringKey_USER_AGENT, user_agent).c_str());
}

void CurlEasy::set_custom_request(const std::string &method) {
  curl_easy_setopt(_curl_ptr, CURLOPT_CUSTOMREQUEST, keep(StringKey_CUSTOM_REQUEST, method).c_str());
}

void CurlEasy::set_ssl_certificate(const std::string &path, const std::string &type) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSLCERT, keep(StringKey_SSL_CERT, path).c_str());
  curl_easy_setopt(_curl_ptr, CURLOPT_SSLCERTTYPE, keep(StringKey_SSL_CERT_TYPE, type).c_str());
}

void CurlEasy::set_ssl_key(const std::string &path, const std::string &type) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSLKEY, keep(StringKey_SSL_KEY, path).c_str());
  curl_easy_setopt(_curl_ptr, CURLOPT_SSLKEYTYPE, keep(StringKey_SSL_KEY_TYPE, type).c_str());
}

CURLcode CurlEasy::set_ssl_engine(const std::string &name) {
  return curl_easy_setopt(_curl_ptr, CURLOPT_SSLENGINE, keep(StringKey_SSL_ENGINE, name).c_str());
}

void CurlEasy::set_ssl_certificate_authority_info(const std::string &path) {
  curl_easy_setopt(_curl_ptr, CURLOPT_CAINFO, keep(StringKey_SSL_CERT_AUTHORITY_INFO, path).c_str());
}

void CurlEasy::set_ssl_random_file(const std::string &path) {
  curl_easy_setopt(_curl_ptr, CURLOPT_RANDOM_FILE, keep(StringKey_SSL_RANDOM_PATH, path).c_str());
}

void CurlEasy::set_entropy_gathering_daeomon_socket_file(const std::string &path) {
  curl_easy_setopt(_curl_ptr, CURLOPT_EGDSOCKET, keep(StringKey_EGD_SOCKET_PATH, path).c_str());
}

void CurlEasy::set_ssl_cipher_list(const StringList &names) {
  std::string text;
  for (const std::string &name : names) {
    text += name;
    text += ',';
  }
  const std::string &kept = keep(StringKey_SSL_CIPHER_LIST, text);
  if (!names.empty()) {
    curl_easy_setopt(_curl_ptr, CURLOPT_SSL_CIPHER_LIST, kept.c_str());
  }
}

void CurlEasy::set_ssh_public_key_file(const std::string &path) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSH_PUBLIC_KEYFILE, keep(StringKey_SSH_PUB_KEY_PATH, path).c_str());
}

void CurlEasy::set_ssh_private_key_file(const std::string &path) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SSH_PRIVATE_KEYFILE, keep(StringKey_SSH_PRIV_KEY_PATH, path).c_str());
}

// Binary POST and string lists.

void CurlEasy::set_post(const std::uint8_t *data_ptr, std::size_t len) {
  if (data_ptr == nullptr) {
    len = 0;
  }
  _post_fields.assign(data_ptr, data_ptr + len);
  // Null post fields would make the library read the body from the upload
  // source (standard input by default), so an empty body still gets a byte.
  if (_post_fields.empty()) {
    _post_fields.push_back(0);
  }
  curl_easy_setopt(_curl_ptr, CURLOPT_POST, 1L);
  curl_easy_setopt(_curl_ptr, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(len));
  curl_easy_setopt(_curl_ptr, CURLOPT_POSTFIELDS, _post_fields.data());
}

void CurlEasy::set_post() {
  _post_fields.assign(1, 0);
  curl_easy_setopt(_curl_ptr, CURLOPT_POST, 1L);
  curl_easy_setopt(_curl_ptr, CURLOPT_POSTFIELDSIZE, 0L);
  curl_easy_setopt(_curl_ptr, CURLOPT_POSTFIELDS, _post_fields.data());
}

curl_slist *CurlEasy::create_slist(const StringList &lines) {
  curl_slist *slist_ptr = nullptr;
  for (const std::string &line : lines) {
    curl_slist *const longer_ptr = curl_slist_append(slist_ptr, line.c_str());
    if (longer_ptr == nullptr) {
      break;  // out of memory: the list so far stays usable and owned
    }
    slist_ptr = longer_ptr;
  }
  if (slist_ptr != nullptr) {
    _slist_list.push_back(slist_ptr);
  }
  return slist_ptr;
}

void CurlEasy::set_custom_http_header(const StringList &lines) {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTPHEADER, create_slist(lines));
}

void CurlEasy::set_http_200_aliases(const StringList &lines) {
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTP200ALIASES, create_slist(lines));
}

// Raw callbacks: the function before the data.

void CurlEasy::set_download_proc(void *data_ptr, curl_write_callback proc) {
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEFUNCTION, proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEDATA, data_ptr);
}

void CurlEasy::set_download_file(FILE *file_ptr) {
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(nullptr));
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEDATA, file_ptr);
}

void CurlEasy::set_upload_proc(void *data_ptr, curl_read_callback proc) {
  curl_easy_setopt(_curl_ptr, CURLOPT_READFUNCTION, proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_READDATA, data_ptr);
}

void CurlEasy::set_upload_file(FILE *file_ptr) {
  curl_easy_setopt(_curl_ptr, CURLOPT_READFUNCTION, static_cast<curl_read_callback>(nullptr));
  curl_easy_setopt(_curl_ptr, CURLOPT_READDATA, file_ptr);
}

void CurlEasy::set_sock_opt_proc(void *data_ptr, curl_sockopt_callback proc) {
  curl_easy_setopt(_curl_ptr, CURLOPT_SOCKOPTFUNCTION, proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_SOCKOPTDATA, data_ptr);
}

void CurlEasy::set_progress_proc(void *data_ptr, curl_progress_callback proc) {
  curl_easy_setopt(_curl_ptr, CURLOPT_PROGRESSFUNCTION, proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_PROGRESSDATA, data_ptr);
}

void CurlEasy::set_header_proc(void *data_ptr, curl_write_callback proc) {
  curl_easy_setopt(_curl_ptr, CURLOPT_HEADERFUNCTION, proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEHEADER, data_ptr);
}

void CurlEasy::set_debug_proc(void *data_ptr, curl_debug_callback proc) {
  curl_easy_setopt(_curl_ptr, CURLOPT_DEBUGFUNCTION, proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_DEBUGDATA, data_ptr);
}

void CurlEasy::set_debug_file(FILE *file_ptr) { curl_easy_setopt(_curl_ptr, CURLOPT_STDERR, file_ptr); }

// Delegates.

void CurlEasy::register_download_delegate() {
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEFUNCTION, &CurlEasy::delegate_download_proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEDATA, this);
}

void CurlEasy::register_header_delegate() {
  curl_easy_setopt(_curl_ptr, CURLOPT_HEADERFUNCTION, &CurlEasy::delegate_header_proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_WRITEHEADER, this);
}

void CurlEasy::register_upload_delegate() {
  curl_easy_setopt(_curl_ptr, CURLOPT_READFUNCTION, &CurlEasy::delegate_upload_proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_READDATA, this);
}

void CurlEasy::register_progress_delegate() {
  curl_easy_setopt(_curl_ptr, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(_curl_ptr, CURLOPT_PROGRESSFUNCTION, &CurlEasy::delegate_progress_proc);
  curl_easy_setopt(_curl_ptr, CURLOPT_PROGRESSDATA, this);
}

// An exception must not unwind through the library's C frames: a receiver
// that raises stops the transfer instead.
std::size_t CurlEasy::signal_download(const kiv::util::Delegate &delegate, char *data_ptr, std::size_t len) {
  EventDownload event{this, reinterpret_cast<const std::uint8_t *>(data_ptr), static_cast<std::uint32_t>(len),
                      static_cast<std::uint32_t>(len)};
  if (!delegate.is_set()) {
    return len;
  }
  try {
    delegate.param_ref_signal(event);
  } catch (...) {
    KIV_LOG_ERR("CurlEasy::delegate_download_proc(): The receiver raised an exception; transfer stopped.");
    return len == 0 ? 1 : 0;
  }
  return event._out_len;
}

std::size_t CurlEasy::delegate_download_proc(char *data_ptr, std::size_t size, std::size_t count,
                                             void *transfer_ptr) {
  CurlEasy &transfer = *static_cast<CurlEasy *>(transfer_ptr);
  return transfer.signal_download(transfer._download_delegate, data_ptr, size * count);
}

std::size_t CurlEasy::delegate_header_proc(char *data_ptr, std::size_t size, std::size_t count, void *transfer_ptr) {
  CurlEasy &transfer = *static_cast<CurlEasy *>(transfer_ptr);
  return transfer.signal_download(transfer._header_delegate, data_ptr, size * count);
}

std::size_t CurlEasy::delegate_upload_proc(char *buffer_ptr, std::size_t size, std::size_t count,
                                           void *transfer_ptr) {
  CurlEasy &transfer = *static_cast<CurlEasy *>(transfer_ptr);
  const std::size_t len = size * count;
  // Unbound, the buffer would go out unfilled: end the upload instead.
  if (!transfer._upload_delegate.is_set()) {
    return 0;
  }
  EventUpload event{&transfer, reinterpret_cast<std::uint8_t *>(buffer_ptr), static_cast<std::uint32_t>(len),
                    static_cast<std::uint32_t>(len)};
  try {
    transfer._upload_delegate.param_ref_signal(event);
  } catch (...) {
    KIV_LOG_ERR("CurlEasy::delegate_upload_proc(): The receiver raised an exception; transfer stopped.");
    return CURL_READFUNC_ABORT;
  }
  return event._out_len;
}

int CurlEasy::delegate_seek_proc(void *transfer_ptr, curl_off_t offset, int origin) {
  CurlEasy &transfer = *static_cast<CurlEasy *>(transfer_ptr);
  EventSeek event{&transfer, static_cast<std::int64_t>(offset), origin, false};
  try {
    transfer._seek_delegate.param_ref_signal(event);
  } catch (...) {
    KIV_LOG_ERR("CurlEasy::delegate_seek_proc(): The receiver raised an exception; seek failed.");
    return 1;
  }
  return event._out_interrupt_flag ? 1 : 0;
}

int CurlEasy::delegate_progress_proc(void *transfer_ptr, double download_total, double download_now,
                                     double upload_total, double upload_now) {
  CurlEasy &transfer = *static_cast<CurlEasy *>(transfer_ptr);
  EventProgress event{&transfer, download_total > 0 ? static_cast<float>(download_now / download_total) : 0.0f,
                      upload_total > 0 ? static_cast<float>(upload_now / upload_total) : 0.0f, false};
  try {
    transfer._progress_delegate.param_ref_signal(event);
  } catch (...) {
    KIV_LOG_ERR("CurlEasy::delegate_progress_proc(): The receiver raised an exception; transfer stopped.");
    return 1;
  }
  return event._out_interrupt_flag ? 1 : 0;
}

int CurlEasy::delegate_debug_proc(CURL * /*handle*/, curl_infotype type, char *data_ptr, std::size_t size,
                                  void *transfer_ptr) {
  CurlEasy &transfer = *static_cast<CurlEasy *>(transfer_ptr);
  try {
    EventDebug event{&transfer, type, std::string(data_ptr, size), false};
    transfer._debug_delegate.param_ref_signal(event);
    return event._out_interrupt_flag ? 1 : 0;
  } catch (...) {
    KIV_LOG_ERR("CurlEasy::delegate_debug_proc(): The receiver raised an exception.");
    return 1;
  }
}

// Forms and cookies.

void CurlEasy::set_post_multipart(const Form &sections) {
  // The library copies everything but the bytes of buffer parts: those are
  // read from this copy until the form is freed.
  std::vector<FormSection> kept(sections);
  curl_httppost *first_ptr = nullptr;
  curl_httppost *last_ptr = nullptr;
  for (const FormSection &section : kept) {
    std::vector<curl_forms> entries;
    for (const FormSection::Element &elt : section.use_element_arr()) {
      switch (elt._type) {
      case FormSection::Type_NAME:
        entries.push_back(form_entry(CURLFORM_COPYNAME, elt._str.c_str()));
        break;
      case FormSection::Type_CONTENT_DATA:
        entries.push_back(form_entry(CURLFORM_COPYCONTENTS, bytes_or_empty(elt._data)));
        entries.push_back(form_length(CURLFORM_CONTENTSLENGTH, elt._data.size()));
        break;
      case FormSection::Type_CONTENT_FILE:
        entries.push_back(form_entry(CURLFORM_FILECONTENT, elt._str.c_str()));
        break;
      case FormSection::Type_FILE_PART_FILE:
        entries.push_back(form_entry(CURLFORM_FILE, elt._str.c_str()));
        break;
      case FormSection::Type_FILE_PART_TYPE:
        entries.push_back(form_entry(CURLFORM_CONTENTTYPE, elt._str.c_str()));
        break;
      case FormSection::Type_FILE_PART_NAME:
        entries.push_back(form_entry(CURLFORM_FILENAME, elt._str.c_str()));
        break;
      case FormSection::Type_BUF_PART_NAME:
        entries.push_back(form_entry(CURLFORM_BUFFER, elt._str.c_str()));
        break;
      case FormSection::Type_BUF_PART_DATA:
        entries.push_back(form_entry(CURLFORM_BUFFERPTR, bytes_or_empty(elt._data)));
        entries.push_back(form_length(CURLFORM_BUFFERLENGTH, elt._data.size()));
        break;
      }
    }
    if (!section.use_content_header().empty()) {
      curl_slist *const slist_ptr = create_slist(section.use_content_header());
      entries.push_back(form_entry(CURLFORM_CONTENTHEADER, reinterpret_cast<const char *>(slist_ptr)));
    }
    entries.push_back(form_entry(CURLFORM_END, nullptr));
    curl_formadd(&first_ptr, &last_ptr, CURLFORM_ARRAY, entries.data(), CURLFORM_END);
  }
  curl_easy_setopt(_curl_ptr, CURLOPT_HTTPPOST, first_ptr);
  // A second form replaces the first, which the handle no longer uses.
  if (_http_post_ptr != nullptr) {
    curl_formfree(_http_post_ptr);
  }
  _http_post_ptr = first_ptr;
  _form_sections.swap(kept);
}

void CurlEasy::set_request_cookie(const std::string &cookies) {
  curl_easy_setopt(_curl_ptr, CURLOPT_COOKIE, keep(StringKey_COOKIE_LIST, cookies).c_str());
}

void CurlEasy::set_request_cookies(const StringList &cookies) {
  std::string text;
  for (const std::string &cookie : cookies) {
    text += cookie;
    text += "; ";
  }
  curl_easy_setopt(_curl_ptr, CURLOPT_COOKIE, keep(StringKey_COOKIE_LIST, text).c_str());
}

void CurlEasy::set_cookie_jar(const std::string &path) {
  // The library would write the jar with the process's default mode; the
  // cookies in it are credentials. It keeps the mode of an existing file,
  // so the file is made (or narrowed) to 0600 first.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      fchmod(fd, S_IRUSR | S_IWUSR);
    }
    close(fd);
  }
  curl_easy_setopt(_curl_ptr, CURLOPT_COOKIEJAR, keep(StringKey_COOKIE_JAR, path).c_str());
}

void CurlEasy::add_request_cookie_file(const std::string &path) {
  std::list<std::string> &files = _string_list_map[StringListKey_COOKIE_FILE];
  files.push_back(path);
  curl_easy_setopt(_curl_ptr, CURLOPT_COOKIEFILE, files.back().c_str());
}

void CurlEasy::set_request_cookies_aware() {
  std::list<std::string> &files = _string_list_map[StringListKey_COOKIE_FILE];
  files.emplace_back();
  curl_easy_setopt(_curl_ptr, CURLOPT_COOKIEFILE, files.back().c_str());
}

void CurlEasy::set_cookie_session_to_new() { curl_easy_setopt(_curl_ptr, CURLOPT_COOKIESESSION, 1L); }

void CurlEasy::add_engine_cookies(const std::string &cookie) {
  curl_easy_setopt(_curl_ptr, CURLOPT_COOKIELIST, cookie.c_str());
}

void CurlEasy::clear_engine_cookies() { curl_easy_setopt(_curl_ptr, CURLOPT_COOKIELIST, "ALL"); }
void CurlEasy::clear_engine_session_cookies() { curl_easy_setopt(_curl_ptr, CURLOPT_COOKIELIST, "SESS"); }
void CurlEasy::flush_engine_cookies_to_jar() { curl_easy_setopt(_curl_ptr, CURLOPT_COOKIELIST, "FLUSH"); }

void CurlEasy::get_cookie_list(StringList &cookies) const {
  cookies.clear();
  curl_slist *list_ptr = nullptr;
  if (curl_easy_getinfo(_curl_ptr, CURLINFO_COOKIELIST, &list_ptr) != CURLE_OK) {
    return;
  }
  for (const curl_slist *it = list_ptr; it != nullptr; it = it->next) {
    cookies.emplace_back(it->data != nullptr ? it->data : "");
  }
  curl_slist_free_all(list_ptr);
}

// Getters.

namespace {

long info_long(CURL *curl_ptr, CURLINFO info, long fail_val) {
  long val = 0;
  return curl_easy_getinfo(curl_ptr, info, &val) == CURLE_OK ? val : fail_val;
}

double info_double(CURL *curl_ptr, CURLINFO info, double fail_val) {
  double val = 0;
  return curl_easy_getinfo(curl_ptr, info, &val) == CURLE_OK ? val : fail_val;
}

std::string info_string(CURL *curl_ptr, CURLINFO info) {
  char *val = nullptr;
  if (curl_easy_getinfo(curl_ptr, info, &val) != CURLE_OK || val == nullptr) {
    return std::string();
  }
  return std::string(val);
}

} // namespace

long CurlEasy::get_response_code() const { return info_long(_curl_ptr, CURLINFO_RESPONSE_CODE, 0); }
long CurlEasy::get_http_connect_code() const { return info_long(_curl_ptr, CURLINFO_HTTP_CONNECTCODE, 0); }
long CurlEasy::get_file_modification_date() const { return info_long(_curl_ptr, CURLINFO_FILETIME, -1); }
double CurlEasy::get_total_time_s() const { return info_double(_curl_ptr, CURLINFO_TOTAL_TIME, 0); }
double CurlEasy::get_name_lookup_time_s() const { return info_double(_curl_ptr, CURLINFO_NAMELOOKUP_TIME, 0); }
double CurlEasy::get_connect_time_s() const { return info_double(_curl_ptr, CURLINFO_CONNECT_TIME, 0); }
double CurlEasy::get_pretransfert_time_s() const { return info_double(_curl_ptr, CURLINFO_PRETRANSFER_TIME, 0); }

double CurlEasy::get_start_transfert_time_s() const {
  return info_double(_curl_ptr, CURLINFO_STARTTRANSFER_TIME, 0);
}

double CurlEasy::get_redirect_time_s() const { return info_double(_curl_ptr, CURLINFO_REDIRECT_TIME, 0); }
long CurlEasy::get_redirect_count() const { return info_long(_curl_ptr, CURLINFO_REDIRECT_COUNT, 0); }
double CurlEasy::get_upload_size() const { return info_double(_curl_ptr, CURLINFO_SIZE_UPLOAD, 0); }
double CurlEasy::get_upload_speed() const { return info_double(_curl_ptr, CURLINFO_SPEED_UPLOAD, 0); }

double CurlEasy::get_upload_content_length() const {
  return info_double(_curl_ptr, CURLINFO_CONTENT_LENGTH_UPLOAD, -1);
}

double CurlEasy::get_download_size() const { return info_double(_curl_ptr, CURLINFO_SIZE_DOWNLOAD, 0); }
double CurlEasy::get_download_speed() const { return info_double(_curl_ptr, CURLINFO_SPEED_DOWNLOAD, 0); }

double CurlEasy::get_download_content_length() const {
  return info_double(_curl_ptr, CURLINFO_CONTENT_LENGTH_DOWNLOAD, -1);
}

long CurlEasy::get_header_size() const { return info_long(_curl_ptr, CURLINFO_HEADER_SIZE, 0); }
long CurlEasy::get_request_size() const { return info_long(_curl_ptr, CURLINFO_REQUEST_SIZE, 0); }

bool CurlEasy::get_ssl_peer_verification_result() const {
  return info_long(_curl_ptr, CURLINFO_SSL_VERIFYRESULT, 0) != 0;
}

void *CurlEasy::get_private_data() const {
  char *val = nullptr;
  return curl_easy_getinfo(_curl_ptr, CURLINFO_PRIVATE, &val) == CURLE_OK ? val : nullptr;
}

long CurlEasy::get_http_auth_availability_mask() const { return info_long(_curl_ptr, CURLINFO_HTTPAUTH_AVAIL, 0); }
long CurlEasy::get_proxy_auth_availability_mask() const { return info_long(_curl_ptr, CURLINFO_PROXYAUTH_AVAIL, 0); }
long CurlEasy::get_system_error() const { return info_long(_curl_ptr, CURLINFO_OS_ERRNO, 0); }
long CurlEasy::get_connections_count() const { return info_long(_curl_ptr, CURLINFO_NUM_CONNECTS, 0); }
long CurlEasy::get_last_socket() const { return info_long(_curl_ptr, CURLINFO_LASTSOCKET, -1); }
std::string CurlEasy::get_last_effective_url() const { return info_string(_curl_ptr, CURLINFO_EFFECTIVE_URL); }
std::string CurlEasy::get_download_content_type() const { return info_string(_curl_ptr, CURLINFO_CONTENT_TYPE); }
std::string CurlEasy::get_ftp_entry_path() const { return info_string(_curl_ptr, CURLINFO_FTP_ENTRY_PATH); }

CurlEasy::StringList CurlEasy::get_ssl_engine_list() const {
  StringList names;
  curl_slist *list_ptr = nullptr;
  if (curl_easy_getinfo(_curl_ptr, CURLINFO_SSL_ENGINES, &list_ptr) != CURLE_OK) {
    return names;
  }
  for (const curl_slist *it = list_ptr; it != nullptr; it = it->next) {
    names.emplace_back(it->data != nullptr ? it->data : "");
  }
  curl_slist_free_all(list_ptr);
  return names;
}

std::string CurlEasy::get_error_string() const { return std::string(_error_buf, strnlen(_error_buf, sizeof(_error_buf))); }

} // namespace kiv::net
