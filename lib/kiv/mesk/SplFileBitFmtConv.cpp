#include "kiv/mesk/SplFileBitFmtConv.h"

#include "kiv/dsp/BasicMixing.h"

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kiv::mesk {

namespace {

// The processor's rounding (nearest, halves to even) on a value already
// clipped to the 32-bit range.
inline std::int32_t round_clipped(double x) { return _mm_cvtsd_si32(_mm_set_sd(x)); }

// A NaN stays NaN here; the conversion above turns it into INT_MIN, which
// the narrower stores then cut to their low bytes.
inline double clip(double x, double lo, double hi) { return (x < lo) ? lo : ((x > hi) ? hi : x); }

struct CodecU8 {
  static constexpr int SIZE = 1;
  static float decode(const std::uint8_t *p, float scale) { return static_cast<float>(int(p[0]) - 128) * scale; }
  static void encode(std::uint8_t *p, float val, float scale) {
    const double x = clip(double(val) * double(scale), -128.0, 127.0);
    p[0] = static_cast<std::uint8_t>(round_clipped(x) + 128);
  }
};

struct CodecS8 {
  static constexpr int SIZE = 1;
  static float decode(const std::uint8_t *p, float scale) {
    return static_cast<float>(static_cast<std::int8_t>(p[0])) * scale;
  }
  static void encode(std::uint8_t *p, float val, float scale) {
    const double x = clip(double(val) * double(scale), -128.0, 127.0);
    p[0] = static_cast<std::uint8_t>(round_clipped(x));
  }
};

struct CodecS16 {
  static constexpr int SIZE = 2;
  static float decode(const std::uint8_t *p, float scale) {
    std::int16_t v;
    std::memcpy(&v, p, sizeof(v));
    return static_cast<float>(v) * scale;
  }
  static void encode(std::uint8_t *p, float val, float scale) {
    const double x = clip(double(val) * double(scale), -32768.0, 32767.0);
    const auto v = static_cast<std::int16_t>(round_clipped(x));
    std::memcpy(p, &v, sizeof(v));
  }
};

struct CodecS24 {
  static constexpr int SIZE = 3;
  static float decode(const std::uint8_t *p, float scale) {
    const std::int32_t v =
        std::int32_t(static_cast<std::int8_t>(p[2])) * 65536 + std::int32_t(p[1]) * 256 + std::int32_t(p[0]);
    return static_cast<float>(v) * scale;
  }
  static void encode(std::uint8_t *p, float val, float scale) {
    const double x = clip(double(val) * double(scale), -8388608.0, 8388607.0);
    const auto v = static_cast<std::uint32_t>(round_clipped(x));
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
  }
};

struct CodecS32 {
  static constexpr int SIZE = 4;
  static float decode(const std::uint8_t *p, float scale) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof(v));
    // A float cannot hold every 32-bit value: scale in double first.
    return static_cast<float>(double(v) * double(scale));
  }
  static void encode(std::uint8_t *p, float val, float scale) {
    const double x = clip(double(val) * double(scale), -2147483648.0, 2147483647.0);
    const std::int32_t v = round_clipped(x);
    std::memcpy(p, &v, sizeof(v));
  }
};

struct CodecF32 {
  static constexpr int SIZE = 4;
  static float decode(const std::uint8_t *p, float scale) {
    float v;
    std::memcpy(&v, p, sizeof(v));
    return v * scale;
  }
  static void encode(std::uint8_t *p, float val, float scale) {
    const float v = val * scale;
    std::memcpy(p, &v, sizeof(v));
  }
};

template <class C>
void to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, long dst_step, long src_step, float scale) {
  for (long i = 0; i < nbr_spl; ++i) {
    *dst_ptr = C::decode(src_ptr, scale);
    dst_ptr += dst_step;
    src_ptr += src_step;
  }
}

template <class C>
void from_n(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, long dst_step, long src_step, float scale) {
  for (long i = 0; i < nbr_spl; ++i) {
    C::encode(dst_ptr, *src_ptr, scale);
    dst_ptr += dst_step;
    src_ptr += src_step;
  }
}

template <int SIZE>
void swap_stepped(std::uint8_t *buf_ptr, long nbr_spl, long step) {
  for (long i = 0; i < nbr_spl; ++i) {
    std::reverse(buf_ptr, buf_ptr + SIZE);
    buf_ptr += step;
  }
}

template <int SIZE>
void swap_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn, int frame_bytes) {
  if (byte_order == SplFileBitFmtConv::BYTE_ORDER_NATIVE || nbr_frames <= 0 || nbr_chn <= 0) {
    return;
  }
  if (frame_bytes == nbr_chn * SIZE) {
    swap_stepped<SIZE>(buf_ptr, nbr_frames * nbr_chn, SIZE);
  } else {
    for (int k = 0; k < nbr_chn; ++k) {
      swap_stepped<SIZE>(buf_ptr + k * SIZE, nbr_frames, frame_bytes);
    }
  }
}

// Packed float frames go through the mixing library's scaled copy when the
// bytes are aligned for floats; its count is 32-bit, hence the slices.
bool copy_float_packed(float *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  if (reinterpret_cast<std::uintptr_t>(dst_ptr) % alignof(float) != 0 ||
      reinterpret_cast<std::uintptr_t>(src_ptr) % alignof(float) != 0) {
    return false;
  }
  // The table is filled once per process, by whoever needs it first.
  static const bool ready_flag = (kiv::dsp::BasicMixing::setup(), true);
  (void)ready_flag;
  while (nbr_spl > 0) {
    const int n = static_cast<int>(std::min<long>(nbr_spl, INT_MAX));
    kiv::dsp::BasicMixing::copy_1_1_v(dst_ptr, src_ptr, n, scale);
    dst_ptr += n;
    src_ptr += n;
    nbr_spl -= n;
  }
  return true;
}

template <class C>
void to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames, int nbr_chn, int frame_bytes,
                  float scale) {
  if (nbr_frames <= 0 || nbr_chn <= 0) {
    return;
  }
  if (frame_bytes == nbr_chn * C::SIZE) {
    const long nbr_spl = nbr_frames * nbr_chn;
    if constexpr (std::is_same_v<C, CodecF32>) {
      if (copy_float_packed(dst_ptr, reinterpret_cast<const float *>(src_ptr), nbr_spl, scale)) {
        return;
      }
    }
    to_n<C>(dst_ptr, src_ptr, nbr_spl, 1, C::SIZE, scale);
  } else {
    for (int k = 0; k < nbr_chn; ++k) {
      to_n<C>(dst_ptr + k, src_ptr + k * C::SIZE, nbr_frames, nbr_chn, frame_bytes, scale);
    }
  }
}

template <class C>
void from_n_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames, int nbr_chn, int frame_bytes,
                    float scale) {
  if (nbr_frames <= 0 || nbr_chn <= 0) {
    return;
  }
  if (frame_bytes == nbr_chn * C::SIZE) {
    const long nbr_spl = nbr_frames * nbr_chn;
    if constexpr (std::is_same_v<C, CodecF32>) {
      if (copy_float_packed(reinterpret_cast<float *>(dst_ptr), src_ptr, nbr_spl, scale)) {
        return;
      }
    }
    from_n<C>(dst_ptr, src_ptr, nbr_spl, C::SIZE, 1, scale);
  } else {
    for (int k = 0; k < nbr_chn; ++k) {
      from_n<C>(dst_ptr + k * C::SIZE, src_ptr + k, nbr_frames, frame_bytes, nbr_chn, scale);
    }
  }
}

template <class C>
void to_n_generic_ordered(int byte_order, float *dst_ptr, std::uint8_t *src_ptr, long nbr_frames, int nbr_chn,
                          int frame_bytes, float scale) {
  swap_generic<C::SIZE>(byte_order, src_ptr, nbr_frames, nbr_chn, frame_bytes);
  to_n_generic<C>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

template <class C>
void from_n_generic_ordered(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames, int nbr_chn,
                            int frame_bytes, float scale) {
  from_n_generic<C>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
  swap_generic<C::SIZE>(byte_order, dst_ptr, nbr_frames, nbr_chn, frame_bytes);
}

} // namespace

// Reading ------------------------------------------------------------------

void SplFileBitFmtConv::conv_u8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n<CodecU8>(dst_ptr, src_ptr, nbr_spl, 1, CodecU8::SIZE, scale);
}

void SplFileBitFmtConv::conv_u8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  to_n<CodecU8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_u8_to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  to_n_generic<CodecU8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n<CodecS8>(dst_ptr, src_ptr, nbr_spl, 1, CodecS8::SIZE, scale);
}

void SplFileBitFmtConv::conv_s8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  to_n<CodecS8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s8_to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  to_n_generic<CodecS8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s16_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n<CodecS16>(dst_ptr, src_ptr, nbr_spl, 1, CodecS16::SIZE, scale);
}

void SplFileBitFmtConv::conv_s16_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  to_n<CodecS16>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s16_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecS16>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s24_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n<CodecS24>(dst_ptr, src_ptr, nbr_spl, 1, CodecS24::SIZE, scale);
}

void SplFileBitFmtConv::conv_s24_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  to_n<CodecS24>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s24_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecS24>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s32_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n<CodecS32>(dst_ptr, src_ptr, nbr_spl, 1, CodecS32::SIZE, scale);
}

void SplFileBitFmtConv::conv_s32_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  to_n<CodecS32>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s32_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecS32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_f32_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecF32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

// Writing ------------------------------------------------------------------

void SplFileBitFmtConv::conv_n_to_u8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n<CodecU8>(dst_ptr, src_ptr, nbr_spl, CodecU8::SIZE, 1, scale);
}

void SplFileBitFmtConv::conv_n_to_u8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  from_n<CodecU8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_u8_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  from_n_generic<CodecU8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n<CodecS8>(dst_ptr, src_ptr, nbr_spl, CodecS8::SIZE, 1, scale);
}

void SplFileBitFmtConv::conv_n_to_s8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  from_n<CodecS8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s8_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  from_n_generic<CodecS8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s16(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n<CodecS16>(dst_ptr, src_ptr, nbr_spl, CodecS16::SIZE, 1, scale);
}

void SplFileBitFmtConv::conv_n_to_s16(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  from_n<CodecS16>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s16_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecS16>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s24(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n<CodecS24>(dst_ptr, src_ptr, nbr_spl, CodecS24::SIZE, 1, scale);
}

void SplFileBitFmtConv::conv_n_to_s24(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  from_n<CodecS24>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s24_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecS24>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s32(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n<CodecS32>(dst_ptr, src_ptr, nbr_spl, CodecS32::SIZE, 1, scale);
}

void SplFileBitFmtConv::conv_n_to_s32(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  from_n<CodecS32>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s32_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecS32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_f32_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecF32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

// Byte swaps ---------------------------------------------------------------

void SplFileBitFmtConv::swap_endian_16(int byte_order, std::uint8_t *buf_ptr, long nbr_spl) {
  swap_endian_16(byte_order, buf_ptr, nbr_spl, 2);
}

void SplFileBitFmtConv::swap_endian_16(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step) {
  if (byte_order != BYTE_ORDER_NATIVE) {
    swap_stepped<2>(buf_ptr, nbr_spl, step);
  }
}

void SplFileBitFmtConv::swap_endian_24(int byte_order, std::uint8_t *buf_ptr, long nbr_spl) {
  swap_endian_24(byte_order, buf_ptr, nbr_spl, 3);
}

void SplFileBitFmtConv::swap_endian_24(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step) {
  if (byte_order != BYTE_ORDER_NATIVE) {
    swap_stepped<3>(buf_ptr, nbr_spl, step);
  }
}

void SplFileBitFmtConv::swap_endian_32(int byte_order, std::uint8_t *buf_ptr, long nbr_spl) {
  swap_endian_32(byte_order, buf_ptr, nbr_spl, 4);
}

void SplFileBitFmtConv::swap_endian_32(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step) {
  if (byte_order != BYTE_ORDER_NATIVE) {
    swap_stepped<4>(buf_ptr, nbr_spl, step);
  }
}

void SplFileBitFmtConv::swap_endian_16_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                               int frame_bytes) {
  swap_generic<2>(byte_order, buf_ptr, nbr_frames, nbr_chn, frame_bytes);
}

void SplFileBitFmtConv::swap_endian_24_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                               int frame_bytes) {
  swap_generic<3>(byte_order, buf_ptr, nbr_frames, nbr_chn, frame_bytes);
}

void SplFileBitFmtConv::swap_endian_32_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                               int frame_bytes) {
  swap_generic<4>(byte_order, buf_ptr, nbr_frames, nbr_chn, frame_bytes);
}

} // namespace kiv::mesk
