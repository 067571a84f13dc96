#include "kiv/net/CurlEasy.h"
#include "kiv/net/CurlEasyDownloader.h"
#include "kiv/net/CurlEasyFormSection.h"
#include "kiv/net/test/CurlTestHelpers.h"
#include "test_support/HttpTestServer.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::net::CurlEasy;
using kiv::net::test::RawReplyServer;
using kiv::net::test::RefusingPort;
using kiv::net::test::SentRecorder;
using kiv::net::test::to_text;
using kiv::test::HttpTestServer;

class CurlEasyTest : public ::testing::Test {
protected:
  HttpTestServer server;
};

// Records every progress event; may ask to stop at the first one.
struct ProgressRecorder {
  std::vector<float> dl;
  bool interrupt = false;

  void on_progress(CurlEasy::EventProgress &event) {
    dl.push_back(event._dl);
    event._out_interrupt_flag = interrupt;
  }
};

TEST_F(CurlEasyTest, a_get_into_a_downloader_gets_the_body_byte_for_byte) {
  const std::string url = server.url("/bytes?n=300001");
  CurlEasy transfer(url);
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_EQ(transfer.get_response_code(), 200);
  ASSERT_EQ(downloader.use_data().size(), 300001u);
  EXPECT_TRUE(to_text(downloader.use_data()) == HttpTestServer::body(300001));
  EXPECT_EQ(transfer.get_download_size(), 300001.0);
  EXPECT_EQ(transfer.get_download_content_length(), 300001.0);
  EXPECT_EQ(transfer.get_download_content_type(), "application/octet-stream");
  EXPECT_EQ(transfer.get_last_effective_url(), url);
  EXPECT_GE(transfer.get_connections_count(), 1);
  EXPECT_GT(transfer.get_header_size(), 0);
  EXPECT_GT(transfer.get_request_size(), 0);
  EXPECT_GT(transfer.get_total_time_s(), 0.0);
  EXPECT_EQ(transfer.get_error_string(), "");

  // The same downloader again, emptied between the runs.
  downloader.clear_data();
  EXPECT_TRUE(downloader.use_data().empty());
  transfer.set_url(server.url("/bytes?n=10"), -1);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_EQ(to_text(downloader.use_data()), HttpTestServer::body(10));
}

TEST_F(CurlEasyTest, the_response_code_is_the_servers_and_only_fail_on_error_makes_it_a_failure) {
  const struct {
    int status;
    bool fail_on_error;
    CURLcode expected;
  } cases[] = {
      {200, false, CURLE_OK},
      {204, false, CURLE_OK},
      {404, false, CURLE_OK},
      {503, false, CURLE_OK},
      {200, true, CURLE_OK},
      {404, true, CURLE_HTTP_RETURNED_ERROR},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.status);
    server.set_reply("/status", c.status, {}, c.status == 204 ? "" : "canned");
    CurlEasy transfer(server.url("/status"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.enable_fail_on_error(c.fail_on_error);
    EXPECT_EQ(transfer.perform(), c.expected);
    EXPECT_EQ(transfer.get_response_code(), c.status);
    EXPECT_EQ(transfer.get_error_string().empty(), c.expected == CURLE_OK);
  }
}

TEST(CurlEasy, a_refused_connection_gives_the_librarys_code_and_a_message) {
  RefusingPort refusing;
  CurlEasy transfer("http://127.0.0.1:" + std::to_string(refusing.port()) + "/");
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  EXPECT_EQ(transfer.perform(), CURLE_COULDNT_CONNECT);
  EXPECT_FALSE(transfer.get_error_string().empty());
  EXPECT_EQ(transfer.get_response_code(), 0);
  EXPECT_TRUE(downloader.use_data().empty());
}

TEST(CurlEasy, a_fresh_transfer_reports_the_failure_values_and_keeps_private_data) {
  CurlEasy transfer;
  EXPECT_EQ(transfer.get_response_code(), 0);
  EXPECT_EQ(transfer.get_redirect_count(), 0);
  EXPECT_EQ(transfer.get_download_size(), 0.0);
  EXPECT_EQ(transfer.get_download_content_type(), "");
  EXPECT_EQ(transfer.get_ftp_entry_path(), "");
  EXPECT_EQ(transfer.get_error_string(), "");
  EXPECT_EQ(transfer.get_private_data(), nullptr);
  int marker = 0;
  transfer.set_private_data(&marker);
  EXPECT_EQ(transfer.get_private_data(), &marker);
  EXPECT_NE(transfer.get_curl_ptr(), nullptr);
}

TEST_F(CurlEasyTest, a_body_without_length_reports_no_download_fraction) {
  const struct {
    const char *path;
    bool has_length;
  } cases[] = {
      {"/chunked?n=200000&piece=1000", false},
      {"/slow?n=3000&pieces=3&delay_ms=30", false},
      {"/bytes?n=200000", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    CurlEasy transfer(server.url(c.path));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    ProgressRecorder progress;
    transfer.set_progress_delegate<ProgressRecorder, &ProgressRecorder::on_progress>(progress);
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    ASSERT_FALSE(progress.dl.empty());
    const float max_dl = *std::max_element(progress.dl.begin(), progress.dl.end());
    if (c.has_length) {
      EXPECT_GT(max_dl, 0.0f);
      EXPECT_LE(max_dl, 1.0f);
    } else {
      EXPECT_EQ(max_dl, 0.0f);
      EXPECT_EQ(*std::min_element(progress.dl.begin(), progress.dl.end()), 0.0f);
    }
    EXPECT_EQ(transfer.get_download_content_length(), c.has_length ? 200000.0 : -1.0);
  }
}

TEST_F(CurlEasyTest, a_progress_receiver_that_interrupts_aborts_the_transfer) {
  CurlEasy transfer(server.url("/slow?n=3000&pieces=3&delay_ms=20"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  ProgressRecorder progress;
  progress.interrupt = true;
  transfer.set_progress_delegate<ProgressRecorder, &ProgressRecorder::on_progress>(progress);
  EXPECT_EQ(transfer.perform(), CURLE_ABORTED_BY_CALLBACK);
  EXPECT_EQ(progress.dl.size(), 1u);
  EXPECT_LT(downloader.use_data().size(), 3000u);
}

TEST(CurlEasy, the_trampolines_give_fractions_only_for_known_totals_and_defaults_when_unbound) {
  CurlEasy transfer;
  ProgressRecorder progress;
  transfer.set_progress_delegate<ProgressRecorder, &ProgressRecorder::on_progress>(progress);
  EXPECT_EQ(CurlEasy::delegate_progress_proc(&transfer, 0, 500, 0, 0), 0);
  EXPECT_EQ(CurlEasy::delegate_progress_proc(&transfer, 1000, 250, -1, 7), 0);
  EXPECT_EQ(CurlEasy::delegate_progress_proc(&transfer, 1000, 1000, 0, 0), 0);
  ASSERT_EQ(progress.dl.size(), 3u);
  EXPECT_EQ(progress.dl[0], 0.0f);
  EXPECT_EQ(progress.dl[1], 0.25f);
  EXPECT_EQ(progress.dl[2], 1.0f);
  progress.interrupt = true;
  EXPECT_EQ(CurlEasy::delegate_progress_proc(&transfer, 0, 0, 0, 0), 1);
  // Unbound: downloads accept everything, an upload ends rather than send an
  // unfilled buffer, seek and debug answer "go on".
  char buffer[16] = {};
  EXPECT_EQ(CurlEasy::delegate_download_proc(buffer, 2, 8, &transfer), 16u);
  EXPECT_EQ(CurlEasy::delegate_header_proc(buffer, 1, 5, &transfer), 5u);
  EXPECT_EQ(CurlEasy::delegate_upload_proc(buffer, 1, sizeof(buffer), &transfer), 0u);
  EXPECT_EQ(CurlEasy::delegate_seek_proc(&transfer, 10, SEEK_SET), 0);
  char info[] = "text";
  EXPECT_EQ(CurlEasy::delegate_debug_proc(nullptr, CURLINFO_TEXT, info, 4, &transfer), 0);
}

TEST_F(CurlEasyTest, the_total_timeout_is_truncated_to_milliseconds_and_ends_a_stall) {
  const struct {
    const char *path;
    double seconds;
    CURLcode expected;
  } cases[] = {
      {"/stall", 0.5, CURLE_OPERATION_TIMEDOUT},
      // 1 ms is a limit; 0.4 ms truncates to 0, which is none.
      {"/slow?n=300&pieces=3&delay_ms=50", 0.001, CURLE_OPERATION_TIMEDOUT},
      {"/slow?n=300&pieces=3&delay_ms=50", 0.0004, CURLE_OK},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    CurlEasy transfer(server.url(c.path));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.set_total_timeout(c.seconds);
    EXPECT_EQ(transfer.perform(), c.expected);
  }
}

TEST(CurlEasy, stopping_the_server_ends_a_stalled_transfer) {
  HttpTestServer server;
  CurlEasy transfer(server.url("/stall"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  transfer.set_total_timeout(60);  // a bound in case the stop failed
  CURLcode result = CURLE_FAILED_INIT;
  std::thread runner([&] { result = transfer.perform(); });
  EXPECT_TRUE(kiv::test::wait_until([&] { return !server.requests().empty(); }));
  EXPECT_EQ(server.requests().size(), 1u);
  server.stop();
  runner.join();
  EXPECT_NE(result, CURLE_OPERATION_TIMEDOUT);
  server.stop();  // a second stop does nothing
}

TEST_F(CurlEasyTest, a_connect_timeout_below_a_millisecond_is_no_limit) {
  CurlEasy transfer(server.url("/bytes?n=100"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  transfer.set_connect_timeout(0.0004);
  EXPECT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_EQ(downloader.use_data().size(), 100u);
}

TEST_F(CurlEasyTest, a_broken_or_malformed_answer_gives_the_librarys_code) {
  {
    CurlEasy transfer(server.url("/cut?n=100000"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    EXPECT_EQ(transfer.perform(), CURLE_PARTIAL_FILE);
    EXPECT_EQ(downloader.use_data().size(), 50000u);
    EXPECT_FALSE(transfer.get_error_string().empty());
  }
  const struct {
    const char *reply;
    bool decode;
    CURLcode expected;
  } cases[] = {
      {"", false, CURLE_GOT_NOTHING},
      // Not an HTTP/1.x status line: taken for HTTP/0.9, which is refused.
      {"HTTP/1.1 2x0 OK\r\n\r\n", false, CURLE_UNSUPPORTED_PROTOCOL},
      {"garbage without a status line\r\n\r\n", false, CURLE_UNSUPPORTED_PROTOCOL},
      {"HTTP/1.1 200 OK\r\nHeader line without colon\r\n\r\nabc", false, CURLE_WEIRD_SERVER_REPLY},
      {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nabc", false, CURLE_WEIRD_SERVER_REPLY},
      {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc", false, CURLE_WEIRD_SERVER_REPLY},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", false, CURLE_PARTIAL_FILE},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc", false, CURLE_RECV_ERROR},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc", true,
       CURLE_BAD_CONTENT_ENCODING},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reply);
    RawReplyServer raw(c.reply);
    CurlEasy transfer(raw.url());
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.set_total_timeout(10);
    if (c.decode) {
      transfer.request_any_encoding();
    }
    EXPECT_EQ(transfer.perform(), c.expected);
    EXPECT_FALSE(transfer.get_error_string().empty());
  }
}

TEST(CurlEasy, file_urls_and_redirects_to_them_are_refused) {
  kiv::test::TempDir dir;
  const std::string secret_path = dir / "secret.txt";
  {
    FILE *f = std::fopen(secret_path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("secret", f);
    std::fclose(f);
  }
  HttpTestServer server;
  server.set_reply("/to-file", 302, {{"Location", "file://" + secret_path}}, "");

  CurlEasy direct("file://" + secret_path);
  CurlEasy::Downloader direct_data(256);
  direct_data.bind(direct);
  EXPECT_EQ(direct.perform(), CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_TRUE(direct_data.use_data().empty());

  CurlEasy redirected(server.url("/to-file"));
  CurlEasy::Downloader redirected_data(256);
  redirected_data.bind(redirected);
  redirected.enable_follow_location(true, 5, false);
  EXPECT_EQ(redirected.perform(), CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_TRUE(redirected_data.use_data().empty());

  // Neither a library reset nor a full reset lifts the restriction.
  direct.reset_easy();
  direct_data.bind(direct);
  direct.set_url("file://" + secret_path, -1);
  EXPECT_EQ(direct.perform(), CURLE_UNSUPPORTED_PROTOCOL);
  direct.reset_all();
  direct_data.bind(direct);
  direct.set_url("file://" + secret_path, -1);
  EXPECT_EQ(direct.perform(), CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_TRUE(direct_data.use_data().empty());
}

TEST_F(CurlEasyTest, a_redirect_between_http_urls_is_followed_when_asked) {
  server.set_reply("/moved", 302, {{"Location", "/bytes?n=5"}}, "");
  CurlEasy transfer(server.url("/moved"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  transfer.enable_follow_location(true, 3, false);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_EQ(transfer.get_redirect_count(), 1);
  EXPECT_EQ(to_text(downloader.use_data()), HttpTestServer::body(5));
  EXPECT_EQ(transfer.get_last_effective_url(), server.url("/bytes?n=5"));
}

TEST_F(CurlEasyTest, after_reset_all_only_the_default_user_agent_is_sent) {
  CurlEasy::set_default_user_agent("KivTessorTest/1.0 libcurl/" + std::string(curl_version_info(CURLVERSION_NOW)->version));
  CurlEasy transfer(server.url("/echo"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  transfer.set_user_agent("Other/2.0");
  transfer.set_custom_http_header({"X-Kiv-Test: 1"});
  transfer.set_post("posted=1");
  transfer.set_request_cookie("c=d");
  transfer.set_auth("user", "pw");
  transfer.set_referer("http://referer.invalid/");
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  HttpTestServer::Request before = server.last_request();
  EXPECT_EQ(before.method, "POST");
  EXPECT_EQ(before.header("User-Agent"), "Other/2.0");
  EXPECT_EQ(before.header("X-Kiv-Test"), "1");
  EXPECT_EQ(before.body, "posted=1");

  transfer.reset_all();
  EXPECT_EQ(transfer.get_response_code(), 0);
  downloader.bind(transfer);
  transfer.set_url(server.url("/headers"), -1);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  HttpTestServer::Request after = server.last_request();
  EXPECT_EQ(after.method, "GET");
  EXPECT_EQ(after.header("User-Agent").rfind("KivTessorTest/1.0 libcurl/", 0), 0u);
  for (const char *name : {"X-Kiv-Test", "Cookie", "Authorization", "Referer", "Content-Length", "Content-Type"}) {
    EXPECT_FALSE(after.has_header(name)) << name;
  }
  EXPECT_EQ(after.body, "");

  // A form is gone too.
  CurlEasy::FormSection section;
  section.push_name("f");
  section.push_content("v");
  transfer.set_post_multipart({section});
  transfer.reset_all();
  downloader.bind(transfer);
  transfer.set_url(server.url("/form"), -1);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_EQ(server.last_request().method, "GET");
  EXPECT_TRUE(server.last_request().parts.empty());
  CurlEasy::set_default_user_agent("");
}

TEST_F(CurlEasyTest, the_default_user_agent_reaches_only_transfers_created_after_it) {
  CurlEasy::set_default_user_agent("");
  CurlEasy before(server.url("/headers"));
  CurlEasy::set_default_user_agent("KivTessorTest/2.0");
  CurlEasy after(server.url("/headers"));
  CurlEasy own(server.url("/headers"));
  own.set_user_agent("Own/3.0");
  CurlEasy::set_default_user_agent("");

  const struct {
    CurlEasy *transfer;
    const char *expected;
  } cases[] = {{&before, nullptr}, {&after, "KivTessorTest/2.0"}, {&own, "Own/3.0"}};
  for (const auto &c : cases) {
    CurlEasy::Downloader downloader(256);
    downloader.bind(*c.transfer);
    ASSERT_EQ(c.transfer->perform(), CURLE_OK);
    const HttpTestServer::Request req = server.last_request();
    if (c.expected == nullptr) {
      EXPECT_FALSE(req.has_header("User-Agent"));
    } else {
      EXPECT_EQ(req.header("User-Agent"), c.expected);
    }
  }
}

TEST_F(CurlEasyTest, reset_easy_drops_the_options_but_keeps_the_transfer_usable) {
  CurlEasy transfer(server.url("/headers"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  transfer.set_custom_http_header({"X-Kiv-Test: 1"});
  transfer.reset_easy();
  downloader.bind(transfer);
  transfer.set_url(server.url("/headers"), -1);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_FALSE(server.last_request().has_header("X-Kiv-Test"));
  EXPECT_FALSE(downloader.use_data().empty());
}

TEST_F(CurlEasyTest, set_auth_sends_basic_credentials_of_the_user_and_the_password) {
  // The library itself puts the colon before an empty or missing password.
  const struct {
    const char *user;
    const char *password;
    const char *expected;
  } cases[] = {
      {"user", "pw", "Basic dXNlcjpwdw=="},    // user:pw
      {"user", "p:w", "Basic dXNlcjpwOnc="},   // user:p:w
      {"user", "", "Basic dXNlcjo="},          // user:
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.password);
    CurlEasy transfer(server.url("/headers"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.set_auth_type(CURLAUTH_BASIC);
    transfer.set_auth(c.user, c.password);
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    EXPECT_EQ(server.last_request().header("Authorization"), c.expected);
  }
}

TEST_F(CurlEasyTest, set_url_sets_the_port_unless_it_is_minus_one) {
  const struct {
    std::string url;
    long port;
  } cases[] = {
      {server.url("/bytes?n=3"), -1},
      {"http://127.0.0.1:1/bytes?n=3", server.port()},
      {"http://127.0.0.1/bytes?n=3", server.port()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.url);
    CurlEasy transfer;
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.set_url(c.url, c.port);
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    EXPECT_EQ(to_text(downloader.use_data()), HttpTestServer::body(3));
  }
}

TEST_F(CurlEasyTest, a_second_string_of_the_same_key_replaces_the_first_and_is_kept) {
  CurlEasy transfer;
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  // Temporaries: the transfer must hold its own copies.
  transfer.set_url(server.url("/bytes?n=1"), -1);
  transfer.set_url(server.url("/headers"), -1);
  transfer.set_referer(std::string("http://first.invalid/"));
  transfer.set_referer(std::string("http://second.invalid/"));
  transfer.set_custom_request(std::string("DELETE"));
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  const HttpTestServer::Request req = server.last_request();
  EXPECT_EQ(req.path, "/headers");
  EXPECT_EQ(req.method, "DELETE");
  EXPECT_EQ(req.header("Referer"), "http://second.invalid/");

  transfer.clear_custom_request();
  transfer.set_no_body();
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_EQ(server.last_request().method, "HEAD");
  transfer.set_http_get();
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_EQ(server.last_request().method, "GET");
}

TEST_F(CurlEasyTest, posts_send_exactly_their_bytes) {
  const std::string binary("a\0b\0\xff", 5);
  const struct {
    const char *name;
    int kind;  // 0 text, 1 binary, 2 empty binary, 3 null binary, 4 empty
    std::string expected;
  } cases[] = {
      {"text", 0, "x=1&y=2"},
      {"binary", 1, binary},
      {"empty binary", 2, ""},
      {"null binary", 3, ""},
      {"empty", 4, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CurlEasy transfer(server.url("/echo"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.set_total_timeout(10);
    {
      // The source goes before the run: the transfer keeps a copy.
      std::string source = c.expected;
      switch (c.kind) {
      case 0:
        transfer.set_post(source);
        break;
      case 1:
      case 2:
        transfer.set_post(reinterpret_cast<const std::uint8_t *>(source.data()), source.size());
        break;
      case 3:
        transfer.set_post(nullptr, 0);
        break;
      default:
        transfer.set_post();
        break;
      }
    }
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    const HttpTestServer::Request req = server.last_request();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.header("Content-Length"), std::to_string(c.expected.size()));
    EXPECT_TRUE(req.body == c.expected);
    EXPECT_TRUE(to_text(downloader.use_data()) == c.expected);
  }
}

// Sends a fixed text through the upload delegate, in pieces as large as the
// library offers.
struct UploadSource {
  std::string text;
  std::size_t pos = 0;

  void on_upload(CurlEasy::EventUpload &event) {
    const std::size_t n = std::min<std::size_t>(event._data_len, text.size() - pos);
    std::memcpy(event._data_ptr, text.data() + pos, n);
    pos += n;
    event._out_len = static_cast<std::uint32_t>(n);
  }
};

TEST_F(CurlEasyTest, an_upload_delegate_supplies_the_body_of_a_put) {
  UploadSource source{HttpTestServer::body(100000)};
  CurlEasy transfer(server.url("/echo"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  transfer.set_upload();
  transfer.set_upload_file_size(static_cast<std::int64_t>(source.text.size()));
  transfer.set_upload_delegate<UploadSource, &UploadSource::on_upload>(source);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  const HttpTestServer::Request req = server.last_request();
  EXPECT_EQ(req.method, "PUT");
  EXPECT_TRUE(req.body == source.text);
  EXPECT_EQ(transfer.get_upload_size(), 100000.0);
  EXPECT_EQ(transfer.get_upload_content_length(), 100000.0);
}

// Collects header lines; may accept fewer bytes than offered or raise.
struct LineRecorder {
  std::vector<std::string> lines;
  bool refuse = false;
  bool raise = false;

  void on_data(CurlEasy::EventDownload &event) {
    if (raise) {
      throw std::runtime_error("receiver failure");
    }
    lines.emplace_back(reinterpret_cast<const char *>(event._data_ptr), event._data_len);
    if (refuse) {
      event._out_len = event._data_len - 1;
    }
  }
};

TEST_F(CurlEasyTest, the_header_delegate_gets_one_line_at_a_time_with_its_line_end) {
  server.set_reply("/hdr", 200, {{"X-One", "1"}, {"X-Two", "2"}}, "body");
  CurlEasy transfer(server.url("/hdr"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  LineRecorder headers;
  transfer.set_header_delegate<LineRecorder, &LineRecorder::on_data>(headers);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  ASSERT_GE(headers.lines.size(), 4u);
  EXPECT_EQ(headers.lines.front().rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_EQ(headers.lines.back(), "\r\n");
  for (const std::string &line : headers.lines) {
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line.find('\n'), line.size() - 1);
  }
  EXPECT_NE(std::find(headers.lines.begin(), headers.lines.end(), "X-One: 1\r\n"), headers.lines.end());
  EXPECT_EQ(to_text(downloader.use_data()), "body");
}

TEST_F(CurlEasyTest, a_receiver_that_refuses_bytes_or_raises_stops_the_transfer) {
  const struct {
    bool refuse;
    bool raise;
  } cases[] = {{true, false}, {false, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.raise);
    kiv::test::LogCapture cap;
    CurlEasy transfer(server.url("/bytes?n=100000"));
    LineRecorder receiver;
    receiver.refuse = c.refuse;
    receiver.raise = c.raise;
    transfer.set_download_delegate<LineRecorder, &LineRecorder::on_data>(receiver);
    EXPECT_EQ(transfer.perform(), CURLE_WRITE_ERROR);
    EXPECT_LE(receiver.lines.size(), 1u);
    EXPECT_EQ(cap.contains("CurlEasy::delegate_download_proc(): The receiver raised an exception; transfer stopped."),
              c.raise);
  }
}

size_t count_bytes(char * /*data_ptr*/, size_t size, size_t count, void *total_ptr) {
  *static_cast<std::size_t *>(total_ptr) += size * count;
  return size * count;
}

TEST_F(CurlEasyTest, raw_download_callbacks_and_files_receive_the_body) {
  std::size_t total = 0;
  CurlEasy counted(server.url("/bytes?n=12345"));
  counted.set_download_proc(&total, &count_bytes);
  ASSERT_EQ(counted.perform(), CURLE_OK);
  EXPECT_EQ(total, 12345u);

  kiv::test::TempDir dir;
  const std::string path = dir / "body.bin";
  FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  CurlEasy to_file(server.url("/bytes?n=4321"));
  to_file.set_download_file(file);
  ASSERT_EQ(to_file.perform(), CURLE_OK);
  std::fclose(file);
  EXPECT_TRUE(kiv::test::read_file(path) == HttpTestServer::body(4321));
}

TEST_F(CurlEasyTest, custom_headers_and_200_aliases_are_kept_until_reset) {
  CurlEasy transfer;
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  {
    const CurlEasy::StringList lines = {"X-Kiv-A: 1", "X-Kiv-B: two words"};
    transfer.set_custom_http_header(lines);
  }
  transfer.set_http_200_aliases({"KIV/1.0"});
  transfer.set_url(server.url("/headers"), -1);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  const HttpTestServer::Request req = server.last_request();
  EXPECT_EQ(req.header("X-Kiv-A"), "1");
  EXPECT_EQ(req.header("X-Kiv-B"), "two words");
}

TEST_F(CurlEasyTest, request_options_become_the_expected_header_lines) {
  const struct {
    const char *name;
    void (*configure)(CurlEasy &);
    const char *header;
    const char *expected;  // null: the header is absent; a part of it for "every encoding"
  } cases[] = {
      {"no option", [](CurlEasy &) {}, "Accept-Encoding", nullptr},
      {"any encoding", [](CurlEasy &t) { t.request_any_encoding(); }, "Accept-Encoding", "deflate, gzip"},
      {"one encoding", [](CurlEasy &t) { t.request_encoding("gzip"); }, "Accept-Encoding", "gzip"},
      {"no encoding",
       [](CurlEasy &t) {
         t.request_encoding("gzip");
         t.request_no_encoding();
       },
       "Accept-Encoding", nullptr},
      {"resume", [](CurlEasy &t) { t.resume_from(100); }, "Range", "bytes=100-"},
      {"time condition", [](CurlEasy &t) { t.set_time_condition(CURL_TIMECOND_IFMODSINCE, 1000000000L); },
       "If-Modified-Since", "Sun, 09 Sep 2001 01:46:40 GMT"},
      {"referer", [](CurlEasy &t) { t.set_referer("http://from.invalid/"); }, "Referer", "http://from.invalid/"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CurlEasy transfer(server.url("/headers"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    c.configure(transfer);
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    const HttpTestServer::Request req = server.last_request();
    if (c.expected == nullptr) {
      EXPECT_FALSE(req.has_header(c.header));
    } else if (std::string(c.name) == "any encoding") {
      // The list depends on what the installed library decodes.
      EXPECT_EQ(req.header(c.header).rfind(c.expected, 0), 0u) << req.header(c.header);
    } else {
      EXPECT_EQ(req.header(c.header), c.expected);
    }
  }
}

TEST_F(CurlEasyTest, a_compressed_answer_is_decoded_unless_decoding_is_off) {
  for (const bool decode : {true, false}) {
    SCOPED_TRACE(decode);
    CurlEasy transfer(server.url("/headers"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.request_encoding("gzip");
    transfer.enable_content_decoding(decode);
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    const std::string body = to_text(downloader.use_data());
    ASSERT_GE(body.size(), 2u);
    const bool gzip_magic = body[0] == '\x1f' && body[1] == '\x8b';
    EXPECT_EQ(gzip_magic, !decode);
    if (decode) {
      EXPECT_NE(body.find("Accept-Encoding: gzip"), std::string::npos);
    }
  }
}

TEST_F(CurlEasyTest, a_missing_local_interface_fails_the_connection) {
  const struct {
    const char *name;
    long port;
    CURLcode expected;
  } cases[] = {
      {"127.0.0.1", -1, CURLE_OK},
      {"127.0.0.1", 0, CURLE_OK},
      {"kiv-no-such-if0", -1, CURLE_INTERFACE_FAILED},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    CurlEasy transfer(server.url("/bytes?n=3"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.set_local_interface(c.name, c.port, 10);
    EXPECT_EQ(transfer.perform(), c.expected);
  }
}

TEST_F(CurlEasyTest, neither_the_password_nor_the_cookies_reach_the_log) {
  kiv::test::LogCapture cap;
  {
    CurlEasy transfer(server.url("/headers"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    SentRecorder sent;
    sent.attach(transfer);
    transfer.set_auth("user", "s3cr3t-pw");
    transfer.set_request_cookie("session=t0k3n");
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    transfer.reset_easy();
    transfer.reset_all();
  }
  for (const auto &line : cap.lines()) {
    EXPECT_EQ(line.text.find("s3cr3t-pw"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("t0k3n"), std::string::npos) << line.text;
  }
}

} // namespace
