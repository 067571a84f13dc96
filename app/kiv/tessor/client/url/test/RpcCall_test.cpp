#include "kiv/tessor/client/url/RpcCall.h"

#include "test_support/HttpTestServer.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using kiv::json::Element;
using kiv::tessor::client::url::RpcCall;

class RpcCallTest : public ::testing::Test {
protected:
  // The call's answer for a canned reply on /rpc.
  int call(int status, const std::string &body, Element &result, kiv::test::LogCapture &cap) {
    _server.set_reply("/rpc", status, {{"Content-Type", "application/json"}}, body);
    RpcCall rpc;
    rpc.set_url(_server.url("/rpc"));
    (void)cap;
    return rpc.perform(result);
  }
  std::string url() const { return _server.url("/rpc"); }

  kiv::test::HttpTestServer _server;
};

TEST_F(RpcCallTest, AZeroStatusGivesTheResultObject) {
  kiv::test::LogCapture cap;
  Element result = Element::make_string("stale");
  EXPECT_EQ(call(200, "[0, {}]", result, cap), 0);
  EXPECT_TRUE(result.is_object());
  EXPECT_EQ(result.size(), 0u);
  EXPECT_EQ(call(200, R"([0, {"form": {"key": "k1"}}])", result, cap), 0);
  EXPECT_EQ(result.member("form").member("key").get_string(), "k1");
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(RpcCallTest, ANonZeroStatusFailsWithAnEmptyResult) {
  kiv::test::LogCapture cap;
  Element result;
  EXPECT_EQ(call(200, R"([2, {"a": 1}])", result, cap), -1);
  EXPECT_TRUE(result.is_object());
  EXPECT_EQ(result.size(), 0u);
  EXPECT_TRUE(cap.contains("Rpc Call for " + url() + " failed with json status 2"));
  EXPECT_TRUE(cap.contains(R"(  json: [2, {"a": 1}])"));
}

TEST_F(RpcCallTest, BodiesOfAnotherShapeAreMalformed) {
  for (const char *body : {"{}", "[0]", "[0, {}] and text", "not json", "[\"0\", {}]", "[0, []]", ""}) {
    kiv::test::LogCapture cap;
    Element result;
    EXPECT_EQ(call(200, body, result, cap), -1) << body;
    EXPECT_EQ(result.size(), 0u) << body;
    EXPECT_TRUE(cap.contains("Rpc Call for " + url() + " failed with malformed json")) << body;
    EXPECT_TRUE(cap.contains("  json: ")) << body;
  }
}

TEST_F(RpcCallTest, AnHttpErrorFailsWithoutReadingTheBody) {
  kiv::test::LogCapture cap;
  RpcCall rpc;
  rpc.set_url(_server.url("/missing?token=secret"));
  Element result;
  EXPECT_EQ(rpc.perform(result), -1);
  EXPECT_TRUE(cap.contains("Rpc Call for " + _server.url("/missing") + " failed with http response 404"));
  EXPECT_FALSE(cap.contains("secret"));
  EXPECT_FALSE(cap.contains("  json:"));
  EXPECT_TRUE(cap.contains("  headers:"));
}

TEST_F(RpcCallTest, ARefusedConnectionIsACurlError) {
  const std::string dead = _server.url("/rpc");
  _server.stop();
  kiv::test::LogCapture cap;
  RpcCall rpc;
  rpc.set_url(dead);
  Element result;
  EXPECT_EQ(rpc.perform(result), -1);
  EXPECT_TRUE(cap.contains("Rpc Call for " + dead + " failed with curl error 7"));
}

TEST_F(RpcCallTest, AStallingServerEndsInACurlErrorOnceTheTimeOutPasses) {
  kiv::test::Watchdog watchdog(30.0, "the stalled call");
  kiv::test::LogCapture cap;
  RpcCall rpc;
  rpc.set_url(_server.url("/stall"));
  rpc.set_timeouts(0.3, 0.5);
  Element result;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(rpc.perform(result), -1);
  // Only a generous bound: the time-out, not the server, ended it.
  EXPECT_LT(kiv::test::seconds_since(start), 10.0);
  EXPECT_TRUE(cap.contains("Rpc Call for " + _server.url("/stall") + " failed with curl error 28"));
}

TEST_F(RpcCallTest, ABodyCutShortIsAFailure) {
  kiv::test::LogCapture cap;
  RpcCall rpc;
  rpc.set_url(_server.url("/cut?n=1000"));
  Element result;
  EXPECT_EQ(rpc.perform(result), -1);
  EXPECT_TRUE(cap.contains("failed with curl error"));
  EXPECT_FALSE(cap.contains("n=1000"));
}

TEST_F(RpcCallTest, HeaderLinesReachTheServerInOrderAndOnlyTheirNamesAreLogged) {
  _server.set_reply("/rpc", 200, {}, "[1, {}]");
  kiv::test::LogCapture cap;
  RpcCall rpc;
  rpc.set_url(_server.url("/rpc"));
  rpc.push_http_header("X-Seq: 1");
  rpc.push_http_header("Authorization: abc");
  rpc.push_http_header("X-Seq: 2");
  rpc.push_http_header("X-Seq: 3");
  Element result;
  EXPECT_EQ(rpc.perform(result), -1);
  // The server keeps headers by name; lines of one name keep their order.
  const auto req = _server.last_request();
  std::vector<std::string> seq;
  for (const auto &h : req.headers) {
    if (h.first == "X-Seq") {
      seq.push_back(h.second);
    }
  }
  EXPECT_EQ(seq, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(req.header("Authorization"), "abc");
  EXPECT_TRUE(cap.contains("    Authorization"));
  EXPECT_TRUE(cap.contains("    X-Seq"));
  for (const auto &line : cap.lines()) {
    EXPECT_EQ(line.text.find("abc"), std::string::npos) << line.text;
  }
}

TEST_F(RpcCallTest, ALongBodyIsLoggedOnlyInPart) {
  const std::string body = "[3, {\"pad\": \"" + std::string(5000, 'p') + "\"}]";
  kiv::test::LogCapture cap;
  Element result;
  EXPECT_EQ(call(200, body, result, cap), -1);
  for (const auto &line : cap.lines()) {
    EXPECT_EQ(line.text.find(std::string(600, 'p')), std::string::npos);
  }
  EXPECT_TRUE(cap.contains("  json: [3, {\"pad\": \"ppp"));
}

} // namespace
