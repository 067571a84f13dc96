#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/util/Delegate.h"

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace kiv::net {

// One HTTP transfer: a typed wrapper around one libcurl easy handle.
//
// A new transfer has only its error buffer, the default user agent and the
// protocol restriction to "http,https" (so a URL from a server's answer can
// never read local files); time-outs, redirects and proxies stay at the
// library's defaults until a caller sets them. perform() reports the
// library's code as it is: nothing is retried, logged or interpreted here.
//
// Strings, string lists, post data and forms that the library keeps by
// pointer are kept here until they are replaced or the transfer is reset or
// destroyed. A transfer belongs to one thread at a time; delegates are called
// on the thread that runs it. A handle added to a multi handle must be
// removed by its driver before the transfer is reset or destroyed.
class CurlEasy {
public:
  class Downloader;
  class FormSection;
  class CookieGatherer;

  using StringList = std::vector<std::string>;
  using Form = std::vector<FormSection>;

  // Slot of each kept string option.
  enum StringKey {
    StringKey_URL = 0,
    StringKey_INTERFACE_NAME = 1,
    StringKey_AUTH_NAME_PWD = 2,
    StringKey_ENCODING = 3,
    StringKey_POST_FIELDS = 4,
    StringKey_REFERER = 5,
    StringKey_USER_AGENT = 6,
    StringKey_COOKIE_LIST = 7,
    StringKey_COOKIE_JAR = 8,
    StringKey_CUSTOM_REQUEST = 9,
    StringKey_SSL_CERT = 10,
    StringKey_SSL_CERT_TYPE = 11,
    StringKey_SSL_KEY = 12,
    StringKey_SSL_KEY_TYPE = 13,
    StringKey_SSL_ENGINE = 14,
    StringKey_SSL_CERT_AUTHORITY_INFO = 15,
    StringKey_SSL_RANDOM_PATH = 16,
    StringKey_SSL_CIPHER_LIST = 17,
    StringKey_EGD_SOCKET_PATH = 18,
    StringKey_SSH_PUB_KEY_PATH = 19,
    StringKey_SSH_PRIV_KEY_PATH = 20,
  };

  // String lists whose elements the library keeps by pointer.
  enum StringListKey {
    StringListKey_COOKIE_FILE = 0,
  };

  enum OptIPv {
    OptIPv_WHATEVER = CURL_IPRESOLVE_WHATEVER,
    OptIPv_4 = CURL_IPRESOLVE_V4,
    OptIPv_6 = CURL_IPRESOLVE_V6,
  };

  enum OptSSLv {
    OptSSLv_DEFAULT = 0,
    OptSSLv_TLS = 1,
    OptSSLv_SSL_v2 = 2,
    OptSSLv_SSL_v3 = 3,
  };

  // Event records handed to the delegates. Fields named _out_ are answers
  // the receiver may change.
  struct EventDownload {
    CurlEasy *_curl_easy_ptr;
    const std::uint8_t *_data_ptr;
    std::uint32_t _data_len;
    // Bytes accepted; anything but _data_len stops the transfer.
    std::uint32_t _out_len;
  };

  struct EventUpload {
    CurlEasy *_curl_easy_ptr;
    // The buffer to fill, _data_len bytes of room.
    std::uint8_t *_data_ptr;
    std::uint32_t _data_len;
    // Bytes written by the receiver; 0 ends the upload.
    std::uint32_t _out_len;
  };

  struct EventSeek {
    CurlEasy *_curl_easy_ptr;
    std::int64_t _offset;
    int _origin;  // SEEK_SET, SEEK_CUR or SEEK_END
    // True reports that seeking failed.
    bool _out_interrupt_flag;
  };

  struct EventProgress {
    CurlEasy *_curl_easy_ptr;
    // Fractions done, 0 to 1; 0 while the total is unknown.
    float _dl;
    float _ul;
    // True aborts the transfer (CURLE_ABORTED_BY_CALLBACK).
    bool _out_interrupt_flag;
  };

  struct EventDebug {
    CurlEasy *_curl_easy_ptr;
    curl_infotype _type;
    std::string _info;
    bool _out_interrupt_flag;
  };

  CurlEasy();
  explicit CurlEasy(const std::string &url);
  virtual ~CurlEasy();
  CurlEasy(const CurlEasy &) = delete;
  CurlEasy &operator=(const CurlEasy &) = delete;

  // A fresh handle with only the error buffer, the protocol restriction and
  // the default user agent; nothing kept from before.
  void reset_all();
  // The library's option defaults on the same handle (connections, kept
  // strings and lists stay); the error buffer and the protocol restriction
  // are set again.
  void reset_easy();
  // Runs the transfer on the calling thread; the library's code, 0 on success.
  CURLcode perform();
  CURL *get_curl_ptr() const { return _curl_ptr; }

  // Transfers created afterwards send a copy of it; existing ones keep theirs.
  // Call at start-up, before other threads create transfers.
  static void set_default_user_agent(const std::string &user_agent);

  // Flags (the library's result is ignored).
  void enable_verbose(bool flag);
  void enable_header(bool flag);
  void disable_progress(bool flag);
  void disable_signal(bool flag);
  void enable_fail_on_error(bool flag);
  void enable_tcp_nodelay(bool flag);
  void enable_auto_referer(bool flag);
  void enable_ignore_content_length(bool flag);
  void enable_content_decoding(bool flag);
  void disable_transfert_decoding(bool flag);
  void enable_ftp_transfert_ascii(bool flag);
  void enable_new_line_to_crlf(bool flag);
  void request_file_modification_date(bool flag);
  void enable_pool_fresh_connect(bool flag);
  void disable_pool_reuse(bool flag);
  void enable_connect_only(bool flag);
  void disable_ssl_verify_peer(bool flag);
  void disable_ssl_verify_host(bool flag);
  void disable_session_id_cache(bool flag);

  void set_http_get();
  // A HEAD request.
  void set_no_body();
  // A PUT of the upload source.
  void set_upload();
  void clear_custom_request();
  void set_http_version_to_1_0();
  void set_http_version_to_1_1();
  void set_http_version_to_auto();
  // Offers every encoding the library decodes.
  void request_any_encoding();
  void request_no_encoding();
  void set_dns_cache_timeout(long seconds);
  void set_dns_cache_infinite();
  void set_auth_type(long mask);
  void enable_follow_location(bool follow, long max_redirections, bool unrestricted_auth);
  void resume_from(std::int64_t offset);
  void set_upload_file_size(std::int64_t size);
  void set_max_download_file_size(std::int64_t size);
  // time in seconds since 1970.
  void set_time_condition(curl_TimeCond cond, long time);
  // Milliseconds truncated toward zero; 0 means no limit.
  void set_total_timeout(double seconds);
  void set_connect_timeout(double seconds);
  void set_low_speed_limit(long bytes_per_second, long seconds);
  void set_download_speed_limit(std::int64_t bytes_per_second);
  void set_upload_speed_limit(std::int64_t bytes_per_second);
  void set_pool_cache_size(long nbr_connections);
  void set_ip_v(OptIPv ipv);
  void set_ssl_version(OptSSLv version);
  void set_ssh_auth_type(long mask);
  void set_private_data(void *data_ptr);
  CURLcode set_default_ssl_engine();

  // String options: each text is kept under its key, replacing the former one.
  // port -1 leaves the port to the URL.
  void set_url(const std::string &url, long port);
  // port is set when > 0, port_range when port >= 0.
  void set_local_interface(const std::string &name, long port, long port_range);
  // The user name alone when the password is empty.
  void set_auth(const std::string &user, const std::string &password);
  void request_encoding(const std::string &encoding);
  // A zero-terminated text: the library measures it.
  void set_post(const std::string &fields);
  void set_referer(const std::string &referer);
  void set_user_agent(const std::string &user_agent);
  void set_custom_request(const std::string &method);
  void set_ssl_certificate(const std::string &path, const std::string &type);
  void set_ssl_key(const std::string &path, const std::string &type);
  CURLcode set_ssl_engine(const std::string &name);
  void set_ssl_certificate_authority_info(const std::string &path);
  void set_ssl_random_file(const std::string &path);
  void set_entropy_gathering_daeomon_socket_file(const std::string &path);
  // "a,b," for a and b; nothing is passed for an empty list.
  void set_ssl_cipher_list(const StringList &names);
  void set_ssh_public_key_file(const std::string &path);
  void set_ssh_private_key_file(const std::string &path);

  // A binary POST of a copy of the bytes.
  void set_post(const std::uint8_t *data_ptr, std::size_t len);
  // An empty POST.
  void set_post();
  // One "Name: value" line each.
  void set_custom_http_header(const StringList &lines);
  void set_http_200_aliases(const StringList &lines);

  // Raw callbacks of the library's own forms.
  void set_download_proc(void *data_ptr, curl_write_callback proc);
  void set_download_file(FILE *file_ptr);
  void set_upload_proc(void *data_ptr, curl_read_callback proc);
  void set_upload_file(FILE *file_ptr);
  void set_sock_opt_proc(void *data_ptr, curl_sockopt_callback proc);
  void set_progress_proc(void *data_ptr, curl_progress_callback proc);
  void set_header_proc(void *data_ptr, curl_write_callback proc);
  // Called only while verbose is enabled.
  void set_debug_proc(void *data_ptr, curl_debug_callback proc);
  void set_debug_file(FILE *file_ptr);

  // Delegates: M is a member of T taking the event record by reference;
  // the receiver must outlive every run of the transfer.
  template <class T, void (T::*M)(EventDownload &)>
  void set_download_delegate(T &receiver) {
    _download_delegate.param_ref_set<T, EventDownload, M>(receiver);
    register_download_delegate();
  }
  // One EventDownload per response header line, line end included.
  template <class T, void (T::*M)(EventDownload &)>
  void set_header_delegate(T &receiver) {
    _header_delegate.param_ref_set<T, EventDownload, M>(receiver);
    register_header_delegate();
  }
  template <class T, void (T::*M)(EventUpload &)>
  void set_upload_delegate(T &receiver) {
    _upload_delegate.param_ref_set<T, EventUpload, M>(receiver);
    register_upload_delegate();
  }
  // Also turns progress reporting on.
  template <class T, void (T::*M)(EventProgress &)>
  void set_progress_delegate(T &receiver) {
    _progress_delegate.param_ref_set<T, EventProgress, M>(receiver);
    register_progress_delegate();
  }

  // Multipart form posts and cookies.
  // The form lives until the transfer is reset or destroyed; the sections
  // are copied, so they may go at once.
  void set_post_multipart(const Form &sections);
  // The text of the request's Cookie header.
  void set_request_cookie(const std::string &cookies);
  // Each element followed by "; ".
  void set_request_cookies(const StringList &cookies);
  // The library writes its cookies there at cleanup or flush; the file is
  // made readable by its owner only.
  void set_cookie_jar(const std::string &path);
  void add_request_cookie_file(const std::string &path);
  // The cookie engine without a file.
  void set_request_cookies_aware();
  // Session cookies read from files are ignored.
  void set_cookie_session_to_new();
  // A "Set-Cookie: " line or a line of the library's cookie-file format.
  void add_engine_cookies(const std::string &cookie);
  void clear_engine_cookies();
  void clear_engine_session_cookies();
  void flush_engine_cookies_to_jar();
  // The library's cookies in its cookie-file format, in its order; empty on
  // failure.
  void get_cookie_list(StringList &cookies) const;

  // Getters: the library's value, or the failure value when it reports an error.
  long get_response_code() const;
  long get_http_connect_code() const;
  long get_file_modification_date() const;  // -1 on failure
  double get_total_time_s() const;
  double get_name_lookup_time_s() const;
  double get_connect_time_s() const;
  double get_pretransfert_time_s() const;
  double get_start_transfert_time_s() const;
  double get_redirect_time_s() const;
  long get_redirect_count() const;
  double get_upload_size() const;
  double get_upload_speed() const;
  double get_upload_content_length() const;  // -1 on failure
  double get_download_size() const;
  double get_download_speed() const;
  double get_download_content_length() const;  // -1 on failure
  long get_header_size() const;
  long get_request_size() const;
  bool get_ssl_peer_verification_result() const;
  void *get_private_data() const;
  long get_http_auth_availability_mask() const;
  long get_proxy_auth_availability_mask() const;
  long get_system_error() const;
  long get_connections_count() const;
  long get_last_socket() const;  // -1 on failure
  std::string get_last_effective_url() const;
  std::string get_download_content_type() const;
  std::string get_ftp_entry_path() const;
  StringList get_ssl_engine_list() const;
  // The library's message of the last failure; empty when none was reported.
  std::string get_error_string() const;

  // Trampolines of the library's callback forms; the data argument is the
  // transfer. A receiver that raises aborts the transfer.
  static std::size_t delegate_download_proc(char *data_ptr, std::size_t size, std::size_t count, void *transfer_ptr);
  static std::size_t delegate_header_proc(char *data_ptr, std::size_t size, std::size_t count, void *transfer_ptr);
  static std::size_t delegate_upload_proc(char *buffer_ptr, std::size_t size, std::size_t count, void *transfer_ptr);
  static int delegate_seek_proc(void *transfer_ptr, curl_off_t offset, int origin);
  static int delegate_progress_proc(void *transfer_ptr, double download_total, double download_now,
                                    double upload_total, double upload_now);
  static int delegate_debug_proc(CURL *handle, curl_infotype type, char *data_ptr, std::size_t size,
                                 void *transfer_ptr);

private:
  void init();
  void restore();
  void set_base_options();
  // Keeps text under key and returns the kept copy.
  const std::string &keep(StringKey key, const std::string &text);
  // A library string list of the lines, freed at restore; null when empty.
  curl_slist *create_slist(const StringList &lines);
  void register_download_delegate();
  void register_header_delegate();
  void register_upload_delegate();
  void register_progress_delegate();
  std::size_t signal_download(const kiv::util::Delegate &delegate, char *data_ptr, std::size_t len);

  CURL *_curl_ptr = nullptr;
  char _error_buf[CURL_ERROR_SIZE + 1];
  std::vector<curl_slist *> _slist_list;
  std::vector<std::uint8_t> _post_fields;
  curl_httppost *_http_post_ptr = nullptr;
  // Copy of the sections of the form: the library points into their buffer
  // parts until the form is freed.
  std::vector<FormSection> _form_sections;
  std::map<StringKey, std::string> _string_map;
  // A list, so that appending leaves the earlier elements where they are.
  std::map<StringListKey, std::list<std::string>> _string_list_map;
  kiv::util::Delegate _download_delegate;
  kiv::util::Delegate _header_delegate;
  kiv::util::Delegate _upload_delegate;
  kiv::util::Delegate _seek_delegate;
  kiv::util::Delegate _progress_delegate;
  kiv::util::Delegate _debug_delegate;

  static kiv::mem::SharedPtr<std::string> _default_user_agent_sptr;
};

} // namespace kiv::net
