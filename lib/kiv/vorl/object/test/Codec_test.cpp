#include "kiv/vorl/object/Codec.h"

#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace kiv::vorl {
namespace {

using Bytes = Codec::Bytes;

Bytes bytes_of(const std::string &text) {
  return Bytes(text.begin(), text.end());
}

std::string text_of(const Bytes &bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Every byte value, in a few orders, so each encoder meets all of them.
Bytes all_byte_values() {
  Bytes b;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 256; ++i) {
      b.push_back(static_cast<std::uint8_t>((i * (2 * round + 1) + round) & 0xFF));
    }
  }
  return b;
}

Bytes big_endian_length(std::uint32_t n) {
  return {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8),
          static_cast<std::uint8_t>(n)};
}

// A deflate form whose header states `stated` bytes for a stream of `payload`.
Bytes deflate_with_stated_length(const Bytes &payload, std::uint32_t stated) {
  Bytes out;
  EXPECT_EQ(Codec::encode_deflate(out, payload.data(), static_cast<std::uint32_t>(payload.size())), 0);
  const Bytes head = big_endian_length(stated);
  std::copy(head.begin(), head.end(), out.begin());
  return out;
}

TEST(Codec, EscapedAsciiWritesEscapesAndReadsThemBack) {
  const Bytes raw{0x61, 0x5C, 0x0A, 0x00, 0xFF};
  Bytes enc;
  ASSERT_EQ(Codec::encode_escaped_ascii(enc, raw.data(), 5), 0);
  EXPECT_EQ(text_of(enc), "a\\\\\\n\\x00\\xff");
  Bytes dec;
  ASSERT_EQ(Codec::decode_escaped_ascii(dec, enc.data(), static_cast<std::uint32_t>(enc.size())), 0);
  EXPECT_EQ(dec, raw);

  const Bytes other{0x61, 0x0A, 0xFF, 0x0D, 0x09, 0x20, 0x7E, 0x7F, 0x1F};
  ASSERT_EQ(Codec::encode_escaped_ascii(enc, other.data(), static_cast<std::uint32_t>(other.size())), 0);
  EXPECT_EQ(text_of(enc), "a\\n\\xff\\r\\t ~\\x7f\\x1f");
}

TEST(Codec, EscapedAsciiDecodingCopiesUnescapedBytesOfAnyValue) {
  const Bytes text{0x00, 0xFF, 'z', 0x0A};
  Bytes dec;
  ASSERT_EQ(Codec::decode_escaped_ascii(dec, text.data(), 4), 0);
  EXPECT_EQ(dec, text);
}

struct BadText {
  const char *name;
  std::string text;
  int err;
};

TEST(Codec, EscapedAsciiRefusesBadEscapes) {
  const BadText cases[] = {
      {"unknown escape", "ab\\q", Err_CODEC_BAD_DATA},
      {"lone final backslash", "ab\\", Err_CODEC_BOOTLEG},
      {"upper-case hex digits", "\\xAB", Err_CODEC_BAD_DATA},
      {"one upper-case hex digit", "\\xaF", Err_CODEC_BAD_DATA},
      {"non-digit after x", "\\xg0", Err_CODEC_BAD_DATA},
      {"x then nothing", "\\x", Err_CODEC_BOOTLEG},
      {"x then one digit", "\\xa", Err_CODEC_BOOTLEG},
      {"upper-case N", "\\N", Err_CODEC_BAD_DATA},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes in = bytes_of(c.text);
    Bytes dec;
    EXPECT_EQ(Codec::decode_escaped_ascii(dec, in.data(), static_cast<std::uint32_t>(in.size())), c.err);
  }
}

TEST(Codec, EscapedAsciiKeepsWhatCameBeforeAnError) {
  const Bytes in = bytes_of("ab\\n\\q");
  Bytes dec;
  EXPECT_EQ(Codec::decode_escaped_ascii(dec, in.data(), static_cast<std::uint32_t>(in.size())), Err_CODEC_BAD_DATA);
  EXPECT_EQ(text_of(dec), "ab\n");
}

TEST(Codec, HexadecimalIsLowerCaseHighDigitFirst) {
  const Bytes raw{0x0A, 0xFF};
  Bytes enc;
  ASSERT_EQ(Codec::encode_hexadecimal(enc, raw.data(), 2), 0);
  EXPECT_EQ(text_of(enc), "0aff");
  Bytes dec;
  ASSERT_EQ(Codec::decode_hexadecimal(dec, enc.data(), 4), 0);
  EXPECT_EQ(dec, raw);
  ASSERT_EQ(Codec::decode_hexadecimal(dec, nullptr, 0), 0);
  EXPECT_TRUE(dec.empty());
}

TEST(Codec, HexadecimalRefusesOddLengthsAndOtherDigits) {
  const BadText cases[] = {
      {"three characters", "0af", Err_CODEC_BOOTLEG},
      {"one character", "0", Err_CODEC_BOOTLEG},
      {"upper case", "0AFF", Err_CODEC_BAD_DATA},
      {"blank inside", "0a f", Err_CODEC_BAD_DATA},
      {"letter past f", "0g", Err_CODEC_BAD_DATA},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes in = bytes_of(c.text);
    Bytes dec;
    EXPECT_EQ(Codec::decode_hexadecimal(dec, in.data(), static_cast<std::uint32_t>(in.size())), c.err);
  }
  // The pairs before an odd last byte are written.
  const Bytes in = bytes_of("0aff1");
  Bytes dec;
  EXPECT_EQ(Codec::decode_hexadecimal(dec, in.data(), 5), Err_CODEC_BOOTLEG);
  EXPECT_EQ(dec, (Bytes{0x0A, 0xFF}));
}

TEST(Codec, Base64BreaksLinesAfterEvery76CharactersButNotAtTheEnd) {
  const Bytes b57(57, 0xA5);
  Bytes enc;
  ASSERT_EQ(Codec::encode_base64(enc, b57.data(), 57), 0);
  EXPECT_EQ(enc.size(), 76u);
  EXPECT_EQ(text_of(enc).find('\n'), std::string::npos);

  const Bytes b58(58, 0xA5);
  ASSERT_EQ(Codec::encode_base64(enc, b58.data(), 58), 0);
  const std::string text = text_of(enc);
  ASSERT_EQ(text.size(), 81u);
  EXPECT_EQ(text[76], '\n');
  EXPECT_EQ(text.substr(text.size() - 2), "==");
  EXPECT_EQ(text.find('\n'), 76u);

  Bytes dec;
  ASSERT_EQ(Codec::decode_base64(dec, enc.data(), static_cast<std::uint32_t>(enc.size())), 0);
  EXPECT_EQ(dec, b58);
}

TEST(Codec, Base64RefusesBadCharactersAndPaddingBitsWithoutRaising) {
  const BadText cases[] = {
      {"character outside the alphabet", "QU*D", Err_CODEC_BAD_DATA},
      {"non-zero padding bits", "QR==", Err_CODEC_BAD_DATA},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes in = bytes_of(c.text);
    Bytes dec;
    EXPECT_EQ(Codec::decode_base64(dec, in.data(), static_cast<std::uint32_t>(in.size())), c.err);
  }
  const Bytes spaced = bytes_of(" QU\r\nJD\t");
  Bytes dec;
  ASSERT_EQ(Codec::decode_base64(dec, spaced.data(), static_cast<std::uint32_t>(spaced.size())), 0);
  EXPECT_EQ(text_of(dec), "ABC");
}

TEST(Codec, DeflateOfNothingIsAZeroLengthAndAZlibStream) {
  Bytes enc;
  ASSERT_EQ(Codec::encode_deflate(enc, nullptr, 0), 0);
  ASSERT_GT(enc.size(), 4u);
  EXPECT_EQ(Bytes(enc.begin(), enc.begin() + 4), (Bytes{0, 0, 0, 0}));
  std::uint8_t spare = 0;
  uLongf len = 0;
  EXPECT_EQ(uncompress(&spare, &len, enc.data() + 4, enc.size() - 4), Z_OK);
  EXPECT_EQ(len, 0u);

  Bytes dec{1, 2};
  ASSERT_EQ(Codec::decode_deflate(dec, enc.data(), static_cast<std::uint32_t>(enc.size())), 0);
  EXPECT_TRUE(dec.empty());
}

TEST(Codec, DeflateStoresTheLengthBigEndianBeforeAStreamZlibReads) {
  const Bytes raw = all_byte_values();
  Bytes enc;
  ASSERT_EQ(Codec::encode_deflate(enc, raw.data(), static_cast<std::uint32_t>(raw.size())), 0);
  EXPECT_EQ(Bytes(enc.begin(), enc.begin() + 4), big_endian_length(static_cast<std::uint32_t>(raw.size())));
  Bytes plain(raw.size());
  uLongf len = plain.size();
  ASSERT_EQ(uncompress(plain.data(), &len, enc.data() + 4, enc.size() - 4), Z_OK);
  EXPECT_EQ(plain, raw);
}

TEST(Codec, DeflateRefusesLyingOrShortInput) {
  const Bytes payload = bytes_of("hello, hello, hello");
  const auto n = static_cast<std::uint32_t>(payload.size());
  struct Case {
    const char *name;
    Bytes in;
    int err;
  };
  const Case cases[] = {
      {"stated length larger than the data", deflate_with_stated_length(payload, n + 1), Err_CODEC_BOOTLEG},
      {"stated length smaller than the data", deflate_with_stated_length(payload, n - 1), Err_CODEC_DEFLATE},
      {"under four bytes", Bytes{0, 0, 0}, Err_CODEC_BOOTLEG},
      {"no stream after the length", Bytes{0, 0, 0, 0}, Err_CODEC_DEFLATE},
      {"garbage stream", Bytes{0, 0, 0, 3, 'x', 'y', 'z', 'w'}, Err_CODEC_DEFLATE},
      {"stated length over the blob limit", deflate_with_stated_length(payload, MachineCode::Limit_BLOB_SIZE + 1),
       Err_CODEC_BOOTLEG},
      {"stated length of 4 GiB - 1", deflate_with_stated_length(payload, 0xFFFFFFFFu), Err_CODEC_BOOTLEG},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes dec;
    EXPECT_EQ(Codec::decode_deflate(dec, c.in.data(), static_cast<std::uint32_t>(c.in.size())), c.err);
  }
}

TEST(Codec, DeflateAcceptsDataUpToTheBlobLimit) {
  const Bytes raw(MachineCode::Limit_BLOB_SIZE, 0x42);
  Bytes enc;
  ASSERT_EQ(Codec::encode_deflate(enc, raw.data(), static_cast<std::uint32_t>(raw.size())), 0);
  Bytes dec;
  ASSERT_EQ(Codec::decode_deflate(dec, enc.data(), static_cast<std::uint32_t>(enc.size())), 0);
  EXPECT_EQ(dec, raw);
}

TEST(Codec, EveryEncoderRoundTripsEveryByteValue) {
  const Bytes raw = all_byte_values();
  for (const auto e : {Codec::Encoder_BASE64, Codec::Encoder_DEFLATE, Codec::Encoder_ESCAPED_ASCII,
                       Codec::Encoder_HEXADECIMAL}) {
    SCOPED_TRACE(static_cast<int>(e));
    for (const std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, raw.size()}) {
      Bytes enc;
      ASSERT_EQ(Codec::encode(enc, raw.data(), static_cast<std::uint32_t>(len), e), 0);
      Bytes dec;
      ASSERT_EQ(Codec::decode(dec, enc.data(), static_cast<std::uint32_t>(enc.size()), e), 0);
      EXPECT_EQ(dec, Bytes(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(len)));
    }
  }
}

TEST(Codec, UnknownEncoderValuesAreRefused) {
  const Bytes raw = bytes_of("abc");
  for (const int v : {0, 5, -1}) {
    SCOPED_TRACE(v);
    const auto e = static_cast<Codec::Encoder>(v);
    Bytes out;
    EXPECT_EQ(Codec::encode(out, raw.data(), 3, e), Err_CODEC_UNKNOWN);
    EXPECT_EQ(Codec::decode(out, raw.data(), 3, e), Err_CODEC_UNKNOWN);
    EXPECT_EQ(Codec::encode(out, raw.data(), 3, Codec::EncoderArr{Codec::Encoder_HEXADECIMAL, e}),
              Err_CODEC_UNKNOWN);
    EXPECT_EQ(Codec::decode(out, raw.data(), 3, Codec::EncoderArr{e}), Err_CODEC_UNKNOWN);
  }
}

TEST(Codec, ListsEncodeInOrderAndDecodeInReverse) {
  const Bytes raw = all_byte_values();
  const auto n = static_cast<std::uint32_t>(raw.size());

  // Hexadecimal then escaped ASCII: escaping leaves the hex digits alone.
  const Codec::EncoderArr hex_esc{Codec::Encoder_HEXADECIMAL, Codec::Encoder_ESCAPED_ASCII};
  Bytes enc;
  ASSERT_EQ(Codec::encode(enc, raw.data(), n, hex_esc), 0);
  for (const auto c : enc) {
    EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << static_cast<int>(c);
  }
  Bytes dec;
  ASSERT_EQ(Codec::decode(dec, enc.data(), static_cast<std::uint32_t>(enc.size()), hex_esc), 0);
  EXPECT_EQ(dec, raw);

  // Deflate then base64 equals base64 of the deflate form, and only decoding
  // in reverse order gives the bytes back.
  const Codec::EncoderArr defl_b64{Codec::Encoder_DEFLATE, Codec::Encoder_BASE64};
  ASSERT_EQ(Codec::encode(enc, raw.data(), n, defl_b64), 0);
  Bytes step1;
  Bytes step2;
  ASSERT_EQ(Codec::encode_deflate(step1, raw.data(), n), 0);
  ASSERT_EQ(Codec::encode_base64(step2, step1.data(), static_cast<std::uint32_t>(step1.size())), 0);
  EXPECT_EQ(enc, step2);
  ASSERT_EQ(Codec::decode(dec, enc.data(), static_cast<std::uint32_t>(enc.size()), defl_b64), 0);
  EXPECT_EQ(dec, raw);
  EXPECT_NE(Codec::decode(dec, enc.data(), static_cast<std::uint32_t>(enc.size()),
                          Codec::EncoderArr{Codec::Encoder_BASE64, Codec::Encoder_DEFLATE}),
            0);

  // Three stages exercise both scratch buffers.
  const Codec::EncoderArr three{Codec::Encoder_ESCAPED_ASCII, Codec::Encoder_DEFLATE, Codec::Encoder_HEXADECIMAL};
  ASSERT_EQ(Codec::encode(enc, raw.data(), n, three), 0);
  ASSERT_EQ(Codec::decode(dec, enc.data(), static_cast<std::uint32_t>(enc.size()), three), 0);
  EXPECT_EQ(dec, raw);
}

TEST(Codec, AnEmptyListCopies) {
  const Bytes raw{0x00, 0x5C, 0xFF};
  Bytes out{9, 9};
  ASSERT_EQ(Codec::encode(out, raw.data(), 3, Codec::EncoderArr{}), 0);
  EXPECT_EQ(out, raw);
  ASSERT_EQ(Codec::decode(out, raw.data(), 3, Codec::EncoderArr{}), 0);
  EXPECT_EQ(out, raw);
  ASSERT_EQ(Codec::encode(out, nullptr, 0, Codec::EncoderArr{}), 0);
  EXPECT_TRUE(out.empty());
}

TEST(Codec, AChainStopsAtTheFirstError) {
  // The escaped text is fine, the hexadecimal stage below it is not.
  const Bytes in = bytes_of("0a\\x0");
  Bytes out;
  EXPECT_EQ(Codec::decode(out, in.data(), static_cast<std::uint32_t>(in.size()),
                          Codec::EncoderArr{Codec::Encoder_HEXADECIMAL, Codec::Encoder_ESCAPED_ASCII}),
            Err_CODEC_BOOTLEG);
  const Bytes in2 = bytes_of("0g");
  EXPECT_EQ(Codec::decode(out, in2.data(), 2,
                          Codec::EncoderArr{Codec::Encoder_HEXADECIMAL, Codec::Encoder_ESCAPED_ASCII}),
            Err_CODEC_BAD_DATA);
}

TEST(Codec, BlobEncodersAreTheCodecValues) {
  EXPECT_EQ(static_cast<int>(Blob::Encoder_BASE64), 1);
  EXPECT_EQ(static_cast<int>(Blob::Encoder_DEFLATE), 2);
  EXPECT_EQ(static_cast<int>(Blob::Encoder_ESCAPED_ASCII), 3);
  EXPECT_EQ(static_cast<int>(Blob::Encoder_HEXADECIMAL), 4);
  static_assert(std::is_same_v<Blob::Encoder, Codec::Encoder>);
  static_assert(std::is_same_v<Blob::EncoderArr, Codec::EncoderArr>);
}

} // namespace
} // namespace kiv::vorl
