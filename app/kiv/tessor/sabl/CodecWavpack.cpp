#include "kiv/tessor/sabl/CodecWavpack.h"

#include "kiv/tessor/sabl/Err.h"

#include <wavpack/wavpack.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace kiv::tessor::sabl {

namespace {

struct CodecWavepack_DecodeState {
  std::int64_t _pos = 0;
  std::int64_t _len = 0;
  const std::uint8_t *_data_ptr = nullptr;
};

struct CodecWavepack_EncodeState {
  std::int64_t _pos = 0;
  CodecInterface::ByteArray *_data_ptr = nullptr;
  bool _failed_flag = false;
};

CodecWavepack_DecodeState &dec(void *id) { return *static_cast<CodecWavepack_DecodeState *>(id); }

int32_t read_bytes(void *id, void *data, int32_t bcount) {
  CodecWavepack_DecodeState &s = dec(id);
  const std::int64_t n = std::max<std::int64_t>(0, std::min<std::int64_t>(bcount, s._len - s._pos));
  if (n > 0) {
    std::memcpy(data, s._data_ptr + s._pos, std::size_t(n));
  }
  s._pos += n;
  return int32_t(n);
}
int64_t get_pos(void *id) { return dec(id)._pos; }
int set_pos_abs(void *id, int64_t pos) {
  CodecWavepack_DecodeState &s = dec(id);
  if (pos < 0 || pos > s._len) {
    return -1;
  }
  s._pos = pos;
  return 0;
}
int set_pos_rel(void *id, int64_t delta, int mode) {
  CodecWavepack_DecodeState &s = dec(id);
  const std::int64_t base = mode == SEEK_SET ? 0 : mode == SEEK_CUR ? s._pos : s._len;
  return set_pos_abs(id, base + delta);
}
int push_back_byte(void *id, int c) {
  CodecWavepack_DecodeState &s = dec(id);
  if (s._pos <= 0) {
    return EOF;
  }
  --s._pos;
  return c;
}
int64_t get_length(void *id) { return dec(id)._len; }
int can_seek(void *) { return 1; }

int write_block(void *id, void *data, int32_t bcount) {
  CodecWavepack_EncodeState &s = *static_cast<CodecWavepack_EncodeState *>(id);
  try {
    const auto *p = static_cast<const std::uint8_t *>(data);
    s._data_ptr->insert(s._data_ptr->end(), p, p + bcount);
    s._pos += bcount;
    return 1;
  } catch (const std::bad_alloc &) {
    s._failed_flag = true;
    return 0;
  }
}

} // namespace

int CodecWavpack::do_encode_block_raw(const DataType *data_ptr, ByteArray &out, int nbr_chn, double sample_freq,
                                      std::int64_t nbr_frames) {
  if (nbr_frames > 2147483647LL || nbr_frames < 0 || nbr_chn < 1 || nbr_chn > 32 ||
      !(sample_freq >= 1.0 && sample_freq < 2147483647.0) || (nbr_frames > 0 && data_ptr == nullptr)) {
    return Err_GENERIC_ERROR;
  }
  out.clear();
  CodecWavepack_EncodeState st;
  st._data_ptr = &out;
  WavpackConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.bytes_per_sample = 4;
  cfg.bits_per_sample = 32;
  cfg.num_channels = nbr_chn;
  cfg.float_norm_exp = 127;
  cfg.sample_rate = int32_t(std::floor(sample_freq + 0.5));
  cfg.channel_mask = nbr_chn == 1 ? 4 : nbr_chn == 2 ? 3 : int32_t((std::uint32_t(1) << nbr_chn) - 1);
  WavpackContext *wpc = WavpackOpenFileOutput(write_block, &st, nullptr);
  if (wpc == nullptr) {
    return Err_GENERIC_ERROR;
  }
  int ret = 0;
  if (!WavpackSetConfiguration64(wpc, &cfg, nbr_frames, nullptr) || !WavpackPackInit(wpc)) {
    ret = Err_GENERIC_ERROR;
  } else {
    // WavPack takes the float bits in 32-bit words and does not change them.
    auto *samples = reinterpret_cast<int32_t *>(const_cast<DataType *>(data_ptr));
    if ((nbr_frames > 0 && !WavpackPackSamples(wpc, samples, uint32_t(nbr_frames))) || !WavpackFlushSamples(wpc)) {
      ret = Err_GENERIC_ERROR;
    }
  }
  WavpackCloseFile(wpc);
  if (ret == 0 && st._failed_flag) {
    ret = Err_EXCEPTION;
  }
  return ret;
}

int CodecWavpack::do_decode_block_raw(const std::uint8_t *data_ptr, DataArray &out, std::int64_t data_len,
                                      int &nbr_chn, double &sample_freq, std::int64_t &nbr_frames) {
  if (data_len < 0 || (data_len > 0 && data_ptr == nullptr)) {
    return Err_GENERIC_ERROR;
  }
  CodecWavepack_DecodeState st;
  st._len = data_len;
  st._data_ptr = data_ptr;
  WavpackStreamReader64 reader{};
  reader.read_bytes = read_bytes;
  reader.get_pos = get_pos;
  reader.set_pos_abs = set_pos_abs;
  reader.set_pos_rel = set_pos_rel;
  reader.push_back_byte = push_back_byte;
  reader.get_length = get_length;
  reader.can_seek = can_seek;
  char error[81] = {};
  WavpackContext *wpc = WavpackOpenFileInputEx64(&reader, &st, nullptr, error, 0, 0);
  if (wpc == nullptr) {
    return Err_GENERIC_ERROR;
  }
  int ret = 0;
  try {
    const std::int64_t frames = WavpackGetNumSamples64(wpc);
    const int chn = WavpackGetNumChannels(wpc);
    const int mode = WavpackGetMode(wpc);
    const int bits = WavpackGetBitsPerSample(wpc);
    if (frames < 0 || chn < 1 || frames * chn > MAX_DECODED_FLOATS || ((mode & MODE_FLOAT) == 0 && (bits < 1 || bits > 32))) {
      ret = Err_GENERIC_ERROR;
    } else {
      out.assign(std::size_t(frames * chn), 0.0f);
      auto *buf = reinterpret_cast<int32_t *>(out.data());
      const uint32_t got = frames > 0 ? WavpackUnpackSamples(wpc, buf, uint32_t(frames)) : 0;
      if (std::int64_t(got) != frames) {
        ret = Err_GENERIC_ERROR;
      } else if ((mode & MODE_FLOAT) == 0) {
        // Integer samples, right-justified: full scale is 2^(bits - 1).
        const double scale = 1.0 / std::ldexp(1.0, bits - 1);
        for (float &v : out) {
          int32_t i = 0;
          std::memcpy(&i, &v, sizeof(i));
          v = float(double(i) * scale);
        }
      }
      nbr_chn = chn;
      sample_freq = double(WavpackGetSampleRate(wpc));
      nbr_frames = frames;
    }
  } catch (const std::bad_alloc &) {
    ret = Err_EXCEPTION;
  }
  WavpackCloseFile(wpc);
  return ret;
}

} // namespace kiv::tessor::sabl
