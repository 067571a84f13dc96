#include "kiv/vorl/file/ZlibEnvelope.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"

#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <zlib.h>

namespace kiv::vorl {

namespace {

constexpr char MAGIC[] = {'z', 'l', 'i', 'b'};
constexpr std::uint32_t HEADER_SIZE = sizeof(MAGIC) + 4; // and the inflated length

const char *reason_of(ZlibFault fault) {
  switch (fault) {
  case ZlibFault::none:
    break;
  case ZlibFault::cut_envelope:
    return "the envelope is cut short";
  case ZlibFault::too_small:
    return "the length declared is too small for a document";
  case ZlibFault::over_limit:
    return "the length declared is above the limit";
  case ZlibFault::over_ratio:
    return "the length declared is more than the compressed bytes can hold";
  case ZlibFault::bad_stream:
    return "the stream does not inflate";
  case ZlibFault::more_than_declared:
    return "the stream holds more than declared";
  case ZlibFault::less_than_declared:
    return "the stream inflates to less than declared";
  }
  return "";
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor *ptr) const { libdeflate_free_decompressor(ptr); }
};

// Inflates in one pass with libdeflate, several times faster than zlib;
// true only when the stream fills out exactly. Any other outcome is left to
// zlib, whose verdict and code stay the envelope's.
bool inflate_fast(const std::uint8_t *in_ptr, std::size_t in_len, std::uint8_t *out_ptr, std::size_t out_len) {
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
  std::size_t actual = 0;
  return decompressor != nullptr &&
         libdeflate_zlib_decompress(decompressor.get(), in_ptr, in_len, out_ptr, out_len, &actual) ==
             LIBDEFLATE_SUCCESS &&
         actual == out_len;
}

} // namespace

ZlibFault unwrap_zlib_document(std::span<const std::uint8_t> bytes, std::uint32_t limit, const char *who_0,
                               std::vector<std::uint8_t> &inflated, std::span<const std::uint8_t> &text) {
  text = bytes;
  if (bytes.size() < sizeof(MAGIC) || std::memcmp(bytes.data(), MAGIC, sizeof(MAGIC)) != 0) {
    return ZlibFault::none;
  }
  text = {};
  const auto size = static_cast<std::uint32_t>(bytes.size());
  kiv::util::BinaryStreamInput in(bytes.data(), size);
  in.advance(sizeof(MAGIC));
  std::uint32_t declared = 0;
  const std::uint32_t compressed = size > HEADER_SIZE ? size - HEADER_SIZE : 0;
  ZlibFault fault = ZlibFault::none;
  uLongf inflated_size = 0;
  int z_rc = Z_OK;
  if (in.read(declared) != 0) {
    fault = ZlibFault::cut_envelope;
  } else if (declared < MIN_ZLIB_DOCUMENT_SIZE) {
    fault = ZlibFault::too_small;
  } else if (declared > limit) {
    fault = ZlibFault::over_limit;
  } else if (declared > compressed * ZLIB_MAX_RATIO + ZLIB_RATIO_SLACK) {
    fault = ZlibFault::over_ratio;
  } else {
    inflated.resize(declared);
    inflated_size = declared;
    z_rc = inflate_fast(bytes.data() + HEADER_SIZE, compressed, inflated.data(), declared)
               ? Z_OK
               : ::uncompress(inflated.data(), &inflated_size, bytes.data() + HEADER_SIZE, compressed);
    if (z_rc == Z_BUF_ERROR) {
      fault = ZlibFault::more_than_declared;
    } else if (z_rc != Z_OK) {
      fault = ZlibFault::bad_stream;
    } else if (inflated_size != declared) {
      fault = ZlibFault::less_than_declared;
    }
  }
  if (fault != ZlibFault::none) {
    KIV_LOG_ERR("%1%: The document in its \"zlib\" envelope (%2% bytes, declaring %3%, at most %4%) is refused: "
                "%5% (zlib %6%).",
                who_0, size, declared, limit, reason_of(fault), z_rc);
    inflated.clear();
    return fault;
  }
  inflated.resize(declared);
  text = inflated;
  return ZlibFault::none;
}

} // namespace kiv::vorl
