#include "kiv/net/CurlEasy.h"
#include "kiv/net/CurlEasyDownloader.h"
#include "kiv/net/CurlEasyFormSection.h"
#include "kiv/net/test/CurlTestHelpers.h"
#include "test_support/HttpTestServer.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiv::net::CurlEasy;
using kiv::net::test::SentRecorder;
using kiv::test::HttpTestServer;
using Section = CurlEasy::FormSection;

std::vector<std::uint8_t> bytes_of(const std::string &text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

void write_file(const std::string &path, const std::string &content) {
  FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
}

TEST(FormSection, PushesAppendElementsInOrder) {
  const std::string data("z\0y", 3);
  Section section;
  section.push_name("field");
  section.push_content("text");
  section.push_content(reinterpret_cast<const std::uint8_t *>(data.data()), data.size());
  section.push_content_from_file_path("/some/path");
  section.push_file_part("/a/file", "image/png", "shown.png");
  section.push_buffer_part(reinterpret_cast<const std::uint8_t *>(data.data()), data.size(), "mem.bin");
  section.push_content_header({"X-A: 1"});
  section.push_content_header({"X-B: 2", "X-C: 3"});

  const struct {
    Section::Type type;
    std::string str;
    std::string data;
  } expected[] = {
      {Section::Type_NAME, "field", ""},
      {Section::Type_CONTENT_DATA, "", "text"},
      {Section::Type_CONTENT_DATA, "", data},
      {Section::Type_CONTENT_FILE, "/some/path", ""},
      {Section::Type_FILE_PART_FILE, "/a/file", ""},
      {Section::Type_FILE_PART_TYPE, "image/png", ""},
      {Section::Type_FILE_PART_NAME, "shown.png", ""},
      {Section::Type_BUF_PART_NAME, "mem.bin", ""},
      {Section::Type_BUF_PART_DATA, "", data},
  };
  const auto &elements = section.use_element_arr();
  ASSERT_EQ(elements.size(), std::size(expected));
  for (std::size_t i = 0; i < elements.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(elements[i]._type, expected[i].type);
    EXPECT_EQ(elements[i]._str, expected[i].str);
    EXPECT_TRUE(elements[i]._data == bytes_of(expected[i].data));
  }
  EXPECT_EQ(section.use_content_header(), (CurlEasy::StringList{"X-A: 1", "X-B: 2", "X-C: 3"}));

  // A copy copies both lists.
  const Section copy(section);
  section.push_name("later");
  EXPECT_EQ(copy.use_element_arr().size(), std::size(expected));
  EXPECT_EQ(copy.use_content_header().size(), 3u);
}

TEST(FormSection, AFilePartWithoutTypeAndNameIsTheFileAlone) {
  Section section;
  section.push_file_part("/a/file", "", "");
  ASSERT_EQ(section.use_element_arr().size(), 1u);
  EXPECT_EQ(section.use_element_arr()[0]._type, Section::Type_FILE_PART_FILE);
}

class FormPostTest : public ::testing::Test {
protected:
  HttpTestServer server;
  kiv::test::TempDir dir;
};

TEST_F(FormPostTest, AFormArrivesIntactAlsoWhenDestroyedBeforeTheRun) {
  const std::string upload_path = dir / "upload.txt";
  write_file(upload_path, "file content\n");
  const std::string buffer("\x01\0\x02 binary \xff", 12);

  for (const bool destroy_first : {false, true}) {
    SCOPED_TRACE(destroy_first);
    CurlEasy transfer(server.url("/form"));
    CurlEasy::Downloader downloader(256);
    downloader.bind(transfer);
    auto form = std::make_unique<CurlEasy::Form>(3);
    (*form)[0].push_name("field");
    (*form)[0].push_content("hello");
    (*form)[1].push_name("upload");
    (*form)[1].push_file_part(upload_path, "text/plain", "shown.txt");
    {
      std::string temp_buffer = buffer;
      (*form)[2].push_name("buf");
      (*form)[2].push_buffer_part(reinterpret_cast<const std::uint8_t *>(temp_buffer.data()), temp_buffer.size(),
                                  "mem.bin");
    }
    transfer.set_post_multipart(*form);
    if (destroy_first) {
      form.reset();
    }
    ASSERT_EQ(transfer.perform(), CURLE_OK);
    EXPECT_EQ(transfer.get_response_code(), 200);

    const HttpTestServer::Request req = server.last_request();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    ASSERT_EQ(req.parts.size(), 3u);
    const HttpTestServer::Part *field = req.part("field");
    const HttpTestServer::Part *upload = req.part("upload");
    const HttpTestServer::Part *buf = req.part("buf");
    ASSERT_TRUE(field != nullptr && upload != nullptr && buf != nullptr);
    EXPECT_EQ(field->content, "hello");
    EXPECT_EQ(field->filename, "");
    EXPECT_EQ(upload->content, "file content\n");
    EXPECT_EQ(upload->filename, "shown.txt");
    EXPECT_EQ(upload->content_type, "text/plain");
    EXPECT_TRUE(buf->content == buffer);
    EXPECT_EQ(buf->filename, "mem.bin");
  }
}

TEST_F(FormPostTest, ContentFromAFileAndEmptyContentsArriveAsPlainParts) {
  const std::string content_path = dir / "content.txt";
  write_file(content_path, "from a file");
  CurlEasy::Form form(4);
  form[0].push_name("from_file");
  form[0].push_content_from_file_path(content_path);
  form[1].push_name("empty_content");
  form[1].push_content("");
  form[2].push_name("empty_buffer");
  form[2].push_buffer_part(nullptr, 0, "nothing.bin");
  form[3].push_name("with_zero");
  form[3].push_content(std::string("a\0b", 3));

  CurlEasy transfer(server.url("/form"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  transfer.set_post_multipart(form);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  const HttpTestServer::Request req = server.last_request();
  ASSERT_EQ(req.parts.size(), 4u);
  EXPECT_EQ(req.part("from_file")->content, "from a file");
  EXPECT_EQ(req.part("from_file")->filename, "");
  EXPECT_EQ(req.part("empty_content")->content, "");
  EXPECT_EQ(req.part("empty_buffer")->content, "");
  EXPECT_EQ(req.part("empty_buffer")->filename, "nothing.bin");
  EXPECT_TRUE(req.part("with_zero")->content == std::string("a\0b", 3));
}

TEST_F(FormPostTest, ContentHeaderLinesGoOutWithTheirPart) {
  CurlEasy::Form form(1);
  form[0].push_name("meta");
  form[0].push_content("v");
  form[0].push_content_header({"X-Part-Mark: first", "X-Part-Other: second"});
  CurlEasy transfer(server.url("/form"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  SentRecorder sent;
  sent.attach(transfer);
  transfer.set_post_multipart(form);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  EXPECT_NE(sent.data_out.find("X-Part-Mark: first\r\n"), std::string::npos);
  EXPECT_NE(sent.data_out.find("X-Part-Other: second\r\n"), std::string::npos);
  EXPECT_EQ(server.last_request().part("meta")->content, "v");
}

TEST_F(FormPostTest, ASecondFormReplacesTheFirst) {
  CurlEasy transfer(server.url("/form"));
  CurlEasy::Downloader downloader(256);
  downloader.bind(transfer);
  CurlEasy::Form first(1);
  first[0].push_name("old");
  first[0].push_buffer_part(reinterpret_cast<const std::uint8_t *>("old bytes"), 9, "old.bin");
  transfer.set_post_multipart(first);
  CurlEasy::Form second(1);
  second[0].push_name("new");
  second[0].push_content("new content");
  transfer.set_post_multipart(second);
  ASSERT_EQ(transfer.perform(), CURLE_OK);
  const HttpTestServer::Request req = server.last_request();
  ASSERT_EQ(req.parts.size(), 1u);
  EXPECT_EQ(req.part("new")->content, "new content");
}

} // namespace
