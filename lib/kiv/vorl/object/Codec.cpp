#include "kiv/vorl/object/Codec.h"

#include "kiv/util/Base64.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"

#include <zlib.h>

#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kiv::vorl {

namespace {

constexpr char k_hex_digits[] = "0123456789abcdef";

// The value of a lower-case hexadecimal digit, or -1.
int hex_value(std::uint8_t c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

void put_hex(Codec::Bytes &out, std::uint8_t byte) {
  out.push_back(static_cast<std::uint8_t>(k_hex_digits[byte >> 4]));
  out.push_back(static_cast<std::uint8_t>(k_hex_digits[byte & 0xF]));
}

// Codecs report codes only: an allocation that fails on a huge input must not
// escape as an exception into the parser or the writer.
template <typename Fn>
int guarded(Codec::Bytes &out, Fn &&fn) {
  out.clear();
  try {
    return fn();
  } catch (const std::bad_alloc &) {
    return Err_CODEC_INTERNAL_SYSTEM_ERROR;
  } catch (const std::length_error &) {
    return Err_CODEC_INTERNAL_SYSTEM_ERROR;
  }
}

} // namespace

int Codec::encode_escaped_ascii(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    out.reserve(size);
    for (std::uint32_t i = 0; i < size; ++i) {
      const std::uint8_t c = data[i];
      switch (c) {
      case '\\':
        out.push_back('\\');
        out.push_back('\\');
        break;
      case '\n':
        out.push_back('\\');
        out.push_back('n');
        break;
      case '\r':
        out.push_back('\\');
        out.push_back('r');
        break;
      case '\t':
        out.push_back('\\');
        out.push_back('t');
        break;
      default:
        if (c >= 32 && c <= 126) {
          out.push_back(c);
        } else {
          out.push_back('\\');
          out.push_back('x');
          put_hex(out, c);
        }
      }
    }
    return 0;
  });
}

int Codec::encode_hexadecimal(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    out.reserve(std::size_t{size} * 2);
    for (std::uint32_t i = 0; i < size; ++i) {
      put_hex(out, data[i]);
    }
    return 0;
  });
}

int Codec::encode_base64(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    std::string text;
    util::Base64::encode(text, data, size, Base64_LINE_LEN, "\n");
    out.assign(text.begin(), text.end());
    return 0;
  });
}

int Codec::encode_deflate(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    static const std::uint8_t k_nothing = 0;
    const std::uint8_t *src = data != nullptr ? data : &k_nothing;
    uLongf packed_len = compressBound(size);
    out.resize(4 + packed_len);
    if (compress2(out.data() + 4, &packed_len, src, size, 9) != Z_OK) {
      out.clear();
      return static_cast<int>(Err_CODEC_DEFLATE);
    }
    out.resize(4 + packed_len);
    out[0] = static_cast<std::uint8_t>(size >> 24);
    out[1] = static_cast<std::uint8_t>(size >> 16);
    out[2] = static_cast<std::uint8_t>(size >> 8);
    out[3] = static_cast<std::uint8_t>(size);
    return 0;
  });
}

int Codec::decode_escaped_ascii(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    out.reserve(size);
    std::uint32_t i = 0;
    while (i < size) {
      const std::uint8_t c = data[i++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i >= size) {
        return static_cast<int>(Err_CODEC_BOOTLEG);
      }
      switch (data[i++]) {
      case '\\':
        out.push_back('\\');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'x': {
        if (size - i < 2) {
          return static_cast<int>(Err_CODEC_BOOTLEG);
        }
        const int hi = hex_value(data[i]);
        const int lo = hex_value(data[i + 1]);
        if (hi < 0 || lo < 0) {
          return static_cast<int>(Err_CODEC_BAD_DATA);
        }
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        i += 2;
        break;
      }
      default:
        return static_cast<int>(Err_CODEC_BAD_DATA);
      }
    }
    return 0;
  });
}

int Codec::decode_hexadecimal(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    out.reserve(size / 2);
    std::uint32_t i = 0;
    for (; size - i >= 2; i += 2) {
      const int hi = hex_value(data[i]);
      const int lo = hex_value(data[i + 1]);
      if (hi < 0 || lo < 0) {
        return static_cast<int>(Err_CODEC_BAD_DATA);
      }
      out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return i < size ? static_cast<int>(Err_CODEC_BOOTLEG) : 0;
  });
}

int Codec::decode_base64(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    if (size == 0) {
      return 0;
    }
    try {
      util::Base64::decode(out, std::string_view(reinterpret_cast<const char *>(data), size));
    } catch (const std::runtime_error &) {
      // A bad character or bad padding bits: refused data, not a failure of ours.
      return static_cast<int>(Err_CODEC_BAD_DATA);
    }
    return 0;
  });
}

int Codec::decode_deflate(Bytes &out, const std::uint8_t *data, std::uint32_t size) {
  return guarded(out, [&] {
    if (size < 4) {
      return static_cast<int>(Err_CODEC_BOOTLEG);
    }
    const std::uint32_t stated = std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 |
                                 std::uint32_t{data[2]} << 8 | std::uint32_t{data[3]};
    if (stated > MachineCode::Limit_BLOB_SIZE) {
      return static_cast<int>(Err_CODEC_BOOTLEG);
    }
    out.resize(stated);
    // zlib wants a writable pointer even for a zero-length destination.
    std::uint8_t spare = 0;
    std::uint8_t *dst = stated != 0 ? out.data() : &spare;
    uLongf inflated = stated;
    if (uncompress(dst, &inflated, data + 4, size - 4) != Z_OK) {
      out.clear();
      return static_cast<int>(Err_CODEC_DEFLATE);
    }
    if (inflated != stated) {
      out.resize(inflated);
      return static_cast<int>(Err_CODEC_BOOTLEG);
    }
    return 0;
  });
}

int Codec::encode(Bytes &out, const std::uint8_t *data, std::uint32_t size, Encoder encoder) {
  switch (encoder) {
  case Encoder_BASE64:
    return encode_base64(out, data, size);
  case Encoder_DEFLATE:
    return encode_deflate(out, data, size);
  case Encoder_ESCAPED_ASCII:
    return encode_escaped_ascii(out, data, size);
  case Encoder_HEXADECIMAL:
    return encode_hexadecimal(out, data, size);
  }
  out.clear();
  return Err_CODEC_UNKNOWN;
}

int Codec::decode(Bytes &out, const std::uint8_t *data, std::uint32_t size, Encoder encoder) {
  switch (encoder) {
  case Encoder_BASE64:
    return decode_base64(out, data, size);
  case Encoder_DEFLATE:
    return decode_deflate(out, data, size);
  case Encoder_ESCAPED_ASCII:
    return decode_escaped_ascii(out, data, size);
  case Encoder_HEXADECIMAL:
    return decode_hexadecimal(out, data, size);
  }
  out.clear();
  return Err_CODEC_UNKNOWN;
}

namespace {

// Runs step over the chain, each step reading the previous step's output.
template <typename Step>
int run_chain(Codec::Bytes &out, const std::uint8_t *data, std::uint32_t size, std::size_t count, Step &&step) {
  Codec::Bytes tmp;
  const std::uint8_t *src = data;
  std::uint32_t src_size = size;
  for (std::size_t i = 0; i < count; ++i) {
    Codec::Bytes &dst = (count - i) % 2 == 1 ? out : tmp;
    const int err = step(i, dst, src, src_size);
    if (err != 0) {
      if (&dst != &out) {
        out = std::move(dst);
      }
      return err;
    }
    // Sizes in a document file are 32-bit; a longer stage cannot go on.
    if (dst.size() > std::numeric_limits<std::uint32_t>::max()) {
      return Err_CODEC_INTERNAL_SYSTEM_ERROR;
    }
    src = dst.data();
    src_size = static_cast<std::uint32_t>(dst.size());
  }
  return 0;
}

} // namespace

int Codec::encode(Bytes &out, const std::uint8_t *data, std::uint32_t size, const EncoderArr &encoder_arr) {
  if (encoder_arr.empty()) {
    return guarded(out, [&] {
      out.assign(data, data + size);
      return 0;
    });
  }
  return run_chain(out, data, size, encoder_arr.size(),
                   [&](std::size_t i, Bytes &dst, const std::uint8_t *src, std::uint32_t src_size) {
                     return encode(dst, src, src_size, encoder_arr[i]);
                   });
}

int Codec::decode(Bytes &out, const std::uint8_t *data, std::uint32_t size, const EncoderArr &encoder_arr) {
  if (encoder_arr.empty()) {
    return guarded(out, [&] {
      out.assign(data, data + size);
      return 0;
    });
  }
  const std::size_t count = encoder_arr.size();
  return run_chain(out, data, size, count,
                   [&](std::size_t i, Bytes &dst, const std::uint8_t *src, std::uint32_t src_size) {
                     return decode(dst, src, src_size, encoder_arr[count - 1 - i]);
                   });
}

} // namespace kiv::vorl
