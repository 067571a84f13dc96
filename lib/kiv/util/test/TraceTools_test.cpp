#include "kiv/util/TraceTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kiv::util::TraceTools;

// Filled with a marker so that writes past the terminating zero show.
struct Buf {
  char arr[32];
  Buf() { std::memset(arr, '#', sizeof(arr)); }
};

TEST(TraceTools, DumpsFitOrAreCutWithDots) {
  const unsigned char byte_arr[] = {0x00, 0x1F, 0xA0};
  const unsigned char text_arr[] = {'A', '\n', 'B', 0x7F, 0xFF, ' '};
  struct Case {
    bool hex_flag;
    const void *data;
    long data_len;
    long buf_len;
    const char *expected;
  };
  const Case case_arr[] = {
      {true, byte_arr, 3, 16, "00 1F A0 "},
      {true, byte_arr, 3, 10, "00 1F A0 "},
      {true, byte_arr, 3, 9, "00 1F..."},
      {true, byte_arr, 3, 8, "00 1..."},
      {true, byte_arr, 3, 3, ".."},
      {true, byte_arr, 3, 1, ""},
      {true, byte_arr, 0, 8, ""},
      {false, text_arr, 3, 16, "A~B"},
      {false, text_arr, 6, 16, "A~B~~ "},
      {false, text_arr, 6, 7, "A~B~~ "},
      {false, text_arr, 6, 6, "A~..."},
      {false, text_arr, 6, 2, "."},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(std::string(c.hex_flag ? "hex " : "text ") + std::to_string(c.buf_len));
    Buf buf;
    if (c.hex_flag) {
      TraceTools::dump_mem_as_hex(buf.arr, c.buf_len, c.data, c.data_len);
    } else {
      TraceTools::dump_mem_as_filtered_string(buf.arr, c.buf_len, c.data, c.data_len);
    }
    EXPECT_STREQ(buf.arr, c.expected);
    for (long i = c.buf_len; i < long(sizeof(buf.arr)); ++i) {
      ASSERT_EQ(buf.arr[i], '#') << "written at " << i;
    }
  }
}

TEST(TraceTools, TruncateStringMarksTheEndWithAsManyDotsAsFit) {
  struct Case {
    long buf_len;
    const char *expected;
  };
  const Case case_arr[] = {{8, "abcd..."}, {4, "..."}, {3, ".."}, {2, "."}, {1, ""}};
  for (const Case &c : case_arr) {
    Buf buf;
    std::memcpy(buf.arr, "abcdefghij", 11);
    TraceTools::truncate_string(buf.arr, c.buf_len);
    EXPECT_STREQ(buf.arr, c.expected) << c.buf_len;
  }
}

TEST(TraceTools, AnEmptyBufferIsLeftAlone) {
  Buf buf;
  const char data[] = "abc";
  TraceTools::dump_mem_as_hex(buf.arr, 0, data, 3);
  TraceTools::dump_mem_as_filtered_string(buf.arr, 0, data, 3);
  TraceTools::truncate_string(buf.arr, 0);
  EXPECT_EQ(buf.arr[0], '#');
}

} // namespace
