// The "zlib" document envelope: a plain text passes through, a sound envelope
// inflates, and every lie is refused with one error line, before anything
// is allocated when the declared length is out of bounds.

#include "kiv/vorl/file/ZlibEnvelope.h"

#include "kiv/vorl/file/BlockDeflater.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

namespace {

using namespace kiv::vorl;
using Bytes = std::vector<std::uint8_t>;

const std::string TEXT = "%KTF-1.0\nsome document text, some document text, some document text\n";

Bytes envelope(const std::string &text, std::uint32_t declared) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  Bytes z(size);
  EXPECT_EQ(compress2(z.data(), &size, reinterpret_cast<const Bytef *>(text.data()), text.size(), 9), Z_OK);
  z.resize(size);
  Bytes bytes{'z', 'l', 'i', 'b'};
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<std::uint8_t>(declared >> shift));
  }
  bytes.insert(bytes.end(), z.begin(), z.end());
  return bytes;
}

TEST(ZlibEnvelope, APlainTextPassesThroughUntouched) {
  const Bytes plain(TEXT.begin(), TEXT.end());
  Bytes inflated;
  std::span<const std::uint8_t> text;
  EXPECT_EQ(unwrap_zlib_document(plain, MAX_ZLIB_DOCUMENT_SIZE, "Test::op()", inflated, text), ZlibFault::none);
  EXPECT_EQ(text.data(), plain.data());
  EXPECT_EQ(text.size(), plain.size());
}

TEST(ZlibEnvelope, ASoundEnvelopeInflatesToItsText) {
  const Bytes bytes = envelope(TEXT, static_cast<std::uint32_t>(TEXT.size()));
  Bytes inflated;
  std::span<const std::uint8_t> text;
  EXPECT_EQ(unwrap_zlib_document(bytes, MAX_ZLIB_DOCUMENT_SIZE, "Test::op()", inflated, text), ZlibFault::none);
  EXPECT_EQ(std::string(text.begin(), text.end()), TEXT);
}

TEST(ZlibEnvelope, TheOnePassDeflatersEnvelopeInflatesToItsText) {
  std::string long_text = TEXT;
  for (int i = 0; long_text.size() < 3 * BlockDeflater::BLOCK_LEN; ++i) {
    long_text += std::to_string(i * 7919) + " /Type /Int64 /Value " + std::to_string(i) + "\n";
  }
  Bytes bytes{'z', 'l', 'i', 'b'};
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<std::uint8_t>(long_text.size() >> shift));
  }
  BlockDeflater::set_thread_limit(1);
  BlockDeflater deflater([&bytes](const std::uint8_t *p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); });
  EXPECT_EQ(deflater.write(reinterpret_cast<const std::uint8_t *>(long_text.data()), long_text.size()), 0);
  EXPECT_EQ(deflater.finish(), 0);
  BlockDeflater::set_thread_limit(0);
  Bytes inflated;
  std::span<const std::uint8_t> text;
  EXPECT_EQ(unwrap_zlib_document(bytes, MAX_ZLIB_DOCUMENT_SIZE, "Test::op()", inflated, text), ZlibFault::none);
  EXPECT_EQ(std::string(text.begin(), text.end()), long_text);
}

TEST(ZlibEnvelope, BytesAfterTheStreamAreLeftAsZlibLeavesThem) {
  Bytes bytes = envelope(TEXT, static_cast<std::uint32_t>(TEXT.size()));
  bytes.insert(bytes.end(), {1, 2, 3});
  Bytes inflated;
  std::span<const std::uint8_t> text;
  EXPECT_EQ(unwrap_zlib_document(bytes, MAX_ZLIB_DOCUMENT_SIZE, "Test::op()", inflated, text), ZlibFault::none);
  EXPECT_EQ(std::string(text.begin(), text.end()), TEXT);
}

TEST(ZlibEnvelope, EveryLieIsRefusedWithOneErrorLine) {
  const auto size32 = static_cast<std::uint32_t>(TEXT.size());
  Bytes cut_stream = envelope(TEXT, size32);
  cut_stream.resize(cut_stream.size() / 2);
  Bytes damaged = envelope(TEXT, size32);
  for (std::size_t i = 10; i < damaged.size(); i += 3) {
    damaged[i] = static_cast<std::uint8_t>(~damaged[i]);
  }
  const struct {
    const char *what;
    Bytes bytes;
    std::uint32_t limit;
    ZlibFault fault;
  } cases[] = {
      {"the magic alone", {'z', 'l', 'i', 'b'}, MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::cut_envelope},
      {"a length cut short", {'z', 'l', 'i', 'b', 0, 0}, MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::cut_envelope},
      {"above the caller's limit", envelope(TEXT, size32), size32 - 1, ZlibFault::over_limit},
      {"4 GiB declared", envelope(TEXT, 0xFFFFFFFFu), 0xFFFFFFFFu, ZlibFault::over_ratio},
      {"a length without a stream", {'z', 'l', 'i', 'b', 0, 1, 0, 0}, MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::over_ratio},
      {"one byte short", envelope(TEXT, size32 - 1), MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::more_than_declared},
      {"nothing declared", envelope(TEXT, 0), MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::too_small},
      {"the mark's length declared", envelope(TEXT, 4), MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::too_small},
      {"one byte long", envelope(TEXT, size32 + 1), MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::less_than_declared},
      {"a cut stream", cut_stream, MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::bad_stream},
      {"a damaged stream", damaged, MAX_ZLIB_DOCUMENT_SIZE, ZlibFault::bad_stream},
  };
  for (const auto &c : cases) {
    kiv::test::LogCapture cap;
    Bytes inflated;
    std::span<const std::uint8_t> text;
    EXPECT_EQ(unwrap_zlib_document(c.bytes, c.limit, "Test::op()", inflated, text), c.fault) << c.what;
    EXPECT_TRUE(text.empty()) << c.what;
    EXPECT_EQ(cap.lines().size(), 1u) << c.what;
    EXPECT_TRUE(cap.contains("Test::op(): The document in its \"zlib\" envelope")) << c.what;
  }
}

} // namespace
