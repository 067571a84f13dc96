#pragma once

#include <cstdint>
#include <vector>

namespace kiv::mesk {
class SplFileHnd;
}
namespace kiv::tessor::blac {
class BlobFileHnd;
}

namespace kiv::tessor::sabl {

// A sample codec on whole in-memory blocks: interleaved float frames to one
// complete compressed stream and back. One thread at a time per object.
class CodecInterface {
public:
  using DataType = float;
  using ByteArray = std::vector<std::uint8_t>;
  using DataArray = std::vector<DataType>;

  // Streams never decode to more floats than this (untrusted headers).
  static constexpr std::int64_t MAX_DECODED_FLOATS = 2147483647;

  virtual ~CodecInterface() = default;

  // len frames at pos of the sample file, compressed into the blob from byte 0.
  int encode_block(kiv::mesk::SplFileHnd &src, kiv::tessor::blac::BlobFileHnd &dst, std::int64_t pos,
                   std::int32_t len) {
    return do_encode_block(src, dst, pos, len);
  }
  // The blob's stream decoded; its first len frames written at pos.
  int decode_block(kiv::mesk::SplFileHnd &dst, kiv::tessor::blac::BlobFileHnd &src, std::int64_t pos,
                   std::int32_t len) {
    return do_decode_block(dst, src, pos, len);
  }
  int encode_block_raw(const DataType *data_ptr, ByteArray &out, int nbr_chn, double sample_freq,
                       std::int64_t nbr_frames) {
    return do_encode_block_raw(data_ptr, out, nbr_chn, sample_freq, nbr_frames);
  }
  int decode_block_raw(const std::uint8_t *data_ptr, DataArray &out, std::int64_t data_len, int &nbr_chn,
                       double &sample_freq, std::int64_t &nbr_frames) {
    return do_decode_block_raw(data_ptr, out, data_len, nbr_chn, sample_freq, nbr_frames);
  }

protected:
  virtual int do_encode_block(kiv::mesk::SplFileHnd &src, kiv::tessor::blac::BlobFileHnd &dst, std::int64_t pos,
                              std::int32_t len);
  virtual int do_decode_block(kiv::mesk::SplFileHnd &dst, kiv::tessor::blac::BlobFileHnd &src, std::int64_t pos,
                              std::int32_t len);
  virtual int do_encode_block_raw(const DataType *data_ptr, ByteArray &out, int nbr_chn, double sample_freq,
                                  std::int64_t nbr_frames) = 0;
  virtual int do_decode_block_raw(const std::uint8_t *data_ptr, DataArray &out, std::int64_t data_len,
                                  int &nbr_chn, double &sample_freq, std::int64_t &nbr_frames) = 0;
  // Whether the codec may run now (the Vorbis codec needs its set-up).
  virtual bool do_is_ready() const { return true; }
};

} // namespace kiv::tessor::sabl
