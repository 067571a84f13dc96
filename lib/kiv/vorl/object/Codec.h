#pragma once

#include <cstdint>
#include <vector>

namespace kiv::vorl {

// The byte-string transforms a document file applies to blob bytes:
// escaped ASCII keeps texts readable, hexadecimal and base64 make any bytes
// printable, deflate makes large data small. Stateless; every operation
// returns 0 or a negative Err_CODEC_… code and never raises or logs. The
// output is cleared on entry; after an error it holds what was produced
// before it.
class Codec {
public:
  // Values stored in blobs and named by the filters of document files.
  enum Encoder : int {
    Encoder_BASE64 = 1,
    Encoder_DEFLATE = 2,
    Encoder_ESCAPED_ASCII = 3,
    Encoder_HEXADECIMAL = 4,
  };
  using Bytes = std::vector<std::uint8_t>;
  using EncoderArr = std::vector<Encoder>;

  // Base64 output is broken into lines of this many characters.
  static constexpr int Base64_LINE_LEN = 76;

  Codec() = delete;

  static int encode_escaped_ascii(Bytes &out, const std::uint8_t *data, std::uint32_t size);
  static int encode_hexadecimal(Bytes &out, const std::uint8_t *data, std::uint32_t size);
  static int encode_base64(Bytes &out, const std::uint8_t *data, std::uint32_t size);
  // The input length big-endian in 4 bytes, then one zlib stream at level 9.
  static int encode_deflate(Bytes &out, const std::uint8_t *data, std::uint32_t size);

  static int decode_escaped_ascii(Bytes &out, const std::uint8_t *data, std::uint32_t size);
  static int decode_hexadecimal(Bytes &out, const std::uint8_t *data, std::uint32_t size);
  static int decode_base64(Bytes &out, const std::uint8_t *data, std::uint32_t size);
  // A stated length above the blob size limit is refused before any
  // allocation, so a lying header cannot make us reserve gigabytes.
  static int decode_deflate(Bytes &out, const std::uint8_t *data, std::uint32_t size);

  // One encoder; any value outside the enumeration gives Err_CODEC_UNKNOWN.
  static int encode(Bytes &out, const std::uint8_t *data, std::uint32_t size, Encoder encoder);
  static int decode(Bytes &out, const std::uint8_t *data, std::uint32_t size, Encoder encoder);

  // A list: encoding applies it in order, decoding in reverse order; an empty
  // list copies. The first error stops the chain.
  static int encode(Bytes &out, const std::uint8_t *data, std::uint32_t size, const EncoderArr &encoder_arr);
  static int decode(Bytes &out, const std::uint8_t *data, std::uint32_t size, const EncoderArr &encoder_arr);
};

} // namespace kiv::vorl
