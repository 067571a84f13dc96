#include "kiv/tessor/sabl/CodecInterface.h"

#include "kiv/mesk/SplFileHnd.h"
#include "kiv/tessor/blac/BlobFileHnd.h"
#include "kiv/tessor/sabl/Err.h"

#include <limits>
#include <new>

namespace kiv::tessor::sabl {

int CodecInterface::do_encode_block(kiv::mesk::SplFileHnd &src, kiv::tessor::blac::BlobFileHnd &dst,
                                    std::int64_t pos, std::int32_t len) {
  if (!do_is_ready()) {
    return Err_GENERIC_ERROR;
  }
  try {
    const int nbr_chn = src.get_nbr_chn();
    if (nbr_chn < 1 || len < 0) {
      return Err_GENERIC_ERROR;
    }
    DataArray frames(std::size_t(len) * std::size_t(nbr_chn));
    int ret = src.read_block(frames.data(), pos, len);
    if (ret != 0) {
      return ret;
    }
    ByteArray stream;
    ret = encode_block_raw(frames.data(), stream, nbr_chn, src.get_sample_freq(), len);
    if (ret != 0) {
      return ret;
    }
    if (stream.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) {
      return Err_GENERIC_ERROR;
    }
    return dst.write_block(stream.data(), 0, std::int32_t(stream.size()));
  } catch (const std::bad_alloc &) {
    return Err_EXCEPTION;
  }
}

int CodecInterface::do_decode_block(kiv::mesk::SplFileHnd &dst, kiv::tessor::blac::BlobFileHnd &src,
                                    std::int64_t pos, std::int32_t len) {
  if (!do_is_ready()) {
    return Err_GENERIC_ERROR;
  }
  try {
    const std::int64_t blob_len = src.get_length();
    if (blob_len < 0) {
      // The handle's own code says why.
      std::uint8_t byte = 0;
      const int ret = src.read_block(&byte, 0, 0);
      return ret != 0 ? ret : Err_GENERIC_ERROR;
    }
    if (blob_len > std::numeric_limits<std::int32_t>::max() || len < 0) {
      return Err_GENERIC_ERROR;
    }
    ByteArray stream(static_cast<std::size_t>(blob_len));
    int ret = src.read_block(stream.data(), 0, std::int32_t(blob_len));
    if (ret != 0) {
      return ret;
    }
    DataArray frames;
    int nbr_chn = 0;
    double sample_freq = 0;
    std::int64_t nbr_frames = 0;
    ret = decode_block_raw(stream.data(), frames, blob_len, nbr_chn, sample_freq, nbr_frames);
    if (ret != 0) {
      return ret;
    }
    // Never more than what was decoded, and only into a file of that layout.
    if (len > nbr_frames || nbr_chn != dst.get_nbr_chn()) {
      return Err_GENERIC_ERROR;
    }
    return dst.write_block(frames.data(), pos, len);
  } catch (const std::bad_alloc &) {
    return Err_EXCEPTION;
  }
}

} // namespace kiv::tessor::sabl
