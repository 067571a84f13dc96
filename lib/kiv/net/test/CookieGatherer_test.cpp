#include "kiv/net/CurlEasy.h"
#include "kiv/net/CurlEasyCookieGatherer.h"
#include "kiv/net/CurlEasyDownloader.h"
#include "kiv/net/test/CurlTestHelpers.h"
#include "test_support/HttpTestServer.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using kiv::net::CurlEasy;
using kiv::net::test::SentRecorder;
using kiv::test::HttpTestServer;
using Gatherer = CurlEasy::CookieGatherer;

void feed(Gatherer &gatherer, const std::string &line) {
  CurlEasy::EventDownload event{nullptr, reinterpret_cast<const std::uint8_t *>(line.data()),
                                static_cast<std::uint32_t>(line.size()), static_cast<std::uint32_t>(line.size())};
  gatherer.download(event);
  EXPECT_EQ(event._out_len, line.size());
}

TEST(CookieGatherer, ReadsOnlyWellFormedSetCookieLines) {
  const struct {
    const char *line;
    const char *expected;
  } cases[] = {
      {"Set-Cookie: sid=abc; Path=/\r\n", "sid=abc"},
      {"Set-Cookie: sid=abc\r\n", "sid=abc"},
      {"Set-Cookie: sid=abc", "sid=abc"},
      {"Set-Cookie: empty=\r\n", "empty="},
      {"Set-Cookie:  spaced = v w \t\r\n", "spaced=v w"},
      {"Set-Cookie: k=a=b; Secure\r\n", "k=a=b"},
      {"set-cookie: sid=abc\r\n", ""},
      {"SET-COOKIE: sid=abc\r\n", ""},
      {"Set-Cookie:sid=1\r\n", ""},
      {"Set-Cookie: no_equals_sign\r\n", ""},
      {"Set-Cookie: flag; sid=abc\r\n", ""},
      {"Set-Cookie: ", ""},
      {"Set-Coo", ""},
      {"", ""},
      {"HTTP/1.1 200 OK\r\n", ""},
      {"X-Set-Cookie: sid=abc\r\n", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    Gatherer gatherer;
    feed(gatherer, c.line);
    EXPECT_EQ(gatherer.to_string(), c.expected);
  }
}

TEST(CookieGatherer, ALaterLineReplacesTheValueAndNamesStayInByteOrder) {
  Gatherer gatherer;
  feed(gatherer, "Set-Cookie: sid=1; Path=/\r\n");
  feed(gatherer, "Set-Cookie: b=x\r\n");
  feed(gatherer, "Set-Cookie: Z=upper\r\n");
  feed(gatherer, "Set-Cookie: sid=2\r\n");
  EXPECT_EQ(gatherer.to_string(), "Z=upper;b=x;sid=2");
}

TEST(CookieGatherer, UpdateReadsARequestCookieTextWithoutTrimming) {
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"a=1;b=2", "a=1;b=2"},
      {"b=2;a=1", "a=1;b=2"},
      {"a=1;b=2;", "a=1;b=2"},
      {" a=1", " a=1"},
      {"a=1; b=2", " b=2;a=1"},
      {"a=;b=2", "a=;b=2"},
      {"k=a=b", "k=a=b"},
      {"a=1;a=3", "a=3"},
      {"", ""},
      {";;", ""},
      {"junk", ""},
      {"a=1;junk", "a=1"},
      {"flag;b=2", "b=2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    Gatherer gatherer;
    gatherer.update(c.text);
    EXPECT_EQ(gatherer.to_string(), c.expected);
  }
}

TEST(CookieGatherer, CleanupTrimsBlanksTabsAndLineEndsAtBothEnds) {
  const struct {
    const char *text;
    const char *expected;
  } cases[] = {
      {"  abc \r\n", "abc"}, {"\t a b \t", "a b"}, {"abc", "abc"}, {"", ""}, {" \r\n\t ", ""}, {"x", "x"},
  };
  for (const auto &c : cases) {
    std::string text = c.text;
    Gatherer::cleanup(text);
    EXPECT_EQ(text, c.expected) << '"' << c.text << '"';
  }
}

class CookieTransferTest : public ::testing::Test {
protected:
  HttpTestServer server;
  kiv::test::TempDir dir;

  HttpTestServer::Request fetch(CurlEasy &transfer, const std::string &path) {
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    transfer.set_url(server.url(path), -1);
    EXPECT_EQ(transfer.perform(), CURLE_OK);
    return server.last_request();
  }
};

TEST_F(CookieTransferTest, ABoundGathererCollectsTheCookiesOfAResponse) {
  server.set_reply("/login", 200,
                   {{"Set-Cookie", "sid=abc; Path=/"},
                    {"set-cookie", "lower=1"},
                    {"Set-Cookie", "theme=dark; Max-Age=60"},
                    {"Set-Cookie", "malformed"}},
                   "ok");
  CurlEasy transfer;
  Gatherer gatherer;
  gatherer.update("a=1;sid=old");
  gatherer.bind(transfer);
  fetch(transfer, "/login");
  EXPECT_EQ(gatherer.to_string(), "a=1;sid=abc;theme=dark");
}

TEST_F(CookieTransferTest, RequestCookiesAreSentAsGiven) {
  const struct {
    bool as_list;
    const char *expected_line;
  } cases[] = {
      {true, "Cookie: a=1; b=2; \r\n"},
      {false, "Cookie: a=1;b=2\r\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expected_line);
    CurlEasy transfer;
    SentRecorder sent;
    sent.attach(transfer);
    if (c.as_list) {
      transfer.set_request_cookies({"a=1", "b=2"});
    } else {
      transfer.set_request_cookie(std::string("a=1;b=2"));
    }
    fetch(transfer, "/headers");
    EXPECT_NE(sent.header_out.find(c.expected_line), std::string::npos) << sent.header_out;
  }
}

TEST_F(CookieTransferTest, TheCookieEngineKeepsWhatTheServerSets) {
  server.set_reply("/login", 200, {{"Set-Cookie", "sid=abc; Path=/"}}, "ok");
  CurlEasy transfer;
  transfer.set_request_cookies_aware();
  fetch(transfer, "/login");
  CurlEasy::StringList cookies;
  transfer.get_cookie_list(cookies);
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_NE(cookies[0].find("127.0.0.1\t"), std::string::npos);
  EXPECT_NE(cookies[0].find("\tsid\tabc"), std::string::npos);
  EXPECT_EQ(fetch(transfer, "/headers").header("Cookie"), "sid=abc");

  transfer.add_engine_cookies("127.0.0.1\tFALSE\t/\tFALSE\t0\tadded\tyes");
  transfer.get_cookie_list(cookies);
  EXPECT_EQ(cookies.size(), 2u);
  const std::string sent = fetch(transfer, "/headers").header("Cookie");
  EXPECT_NE(sent.find("sid=abc"), std::string::npos);
  EXPECT_NE(sent.find("added=yes"), std::string::npos);

  transfer.clear_engine_session_cookies();
  transfer.get_cookie_list(cookies);
  EXPECT_TRUE(cookies.empty());
  transfer.add_engine_cookies("Set-Cookie: again=1; domain=127.0.0.1; Path=/");
  transfer.get_cookie_list(cookies);
  EXPECT_EQ(cookies.size(), 1u);
  transfer.clear_engine_cookies();
  transfer.get_cookie_list(cookies);
  EXPECT_TRUE(cookies.empty());
  EXPECT_FALSE(fetch(transfer, "/headers").has_header("Cookie"));
}

TEST_F(CookieTransferTest, CookieFilesAreReadInAdditionAndANewSessionSkipsSessionCookies) {
  const std::string first = dir / "first.txt";
  const std::string second = dir / "second.txt";
  {
    FILE *f = std::fopen(first.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("127.0.0.1\tFALSE\t/\tFALSE\t0\tsession_one\t1\n", f);
    std::fclose(f);
    f = std::fopen(second.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tlasting_two\t2\n", f);
    std::fclose(f);
  }
  for (const bool new_session : {false, true}) {
    SCOPED_TRACE(new_session);
    CurlEasy transfer;
    {
      std::string path = first;  // the transfer keeps its own copy
      transfer.add_request_cookie_file(path);
    }
    transfer.add_request_cookie_file(second);
    if (new_session) {
      transfer.set_cookie_session_to_new();
    }
    const std::string sent = fetch(transfer, "/headers").header("Cookie");
    EXPECT_EQ(sent.find("session_one=1") != std::string::npos, !new_session) << sent;
    EXPECT_NE(sent.find("lasting_two=2"), std::string::npos) << sent;
  }
}

TEST_F(CookieTransferTest, TheCookieJarIsReadableByItsOwnerOnly) {
  const std::string fresh = dir / "fresh-jar.txt";
  const std::string wide = dir / "wide-jar.txt";
  {
    FILE *f = std::fopen(wide.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(chmod(wide.c_str(), 0644), 0);
  }
  for (const std::string &path : {fresh, wide}) {
    SCOPED_TRACE(path);
    {
      CurlEasy transfer;
      transfer.set_cookie_jar(path);
      transfer.add_engine_cookies("127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tjarred\tvalue");
      transfer.flush_engine_cookies_to_jar();
      EXPECT_NE(kiv::test::read_file(path).find("\tjarred\tvalue"), std::string::npos);
      transfer.add_engine_cookies("127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tat_cleanup\tx");
    }
    EXPECT_NE(kiv::test::read_file(path).find("\tat_cleanup\tx"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST_F(CookieTransferTest, CookieTextsNeverReachTheLog) {
  kiv::test::LogCapture cap;
  {
    CurlEasy transfer;
    transfer.set_request_cookies({"secret_cookie=c00k13"});
    transfer.set_request_cookies_aware();
    transfer.add_engine_cookies("127.0.0.1\tFALSE\t/\tFALSE\t0\tengine\tc00k13");
    fetch(transfer, "/headers");
  }
  for (const auto &line : cap.lines()) {
    EXPECT_EQ(line.text.find("c00k13"), std::string::npos) << line.text;
  }
}

} // namespace
