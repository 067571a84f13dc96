#pragma once

#include <cstdint>

namespace kiv::mesk {

// Conversion between the sample encodings of files and normalised floats
// ("n"): unsigned and signed 8-bit, signed 16-, 24- and 32-bit integers
// (little-endian in memory) and 32-bit floats. Every value is multiplied by
// the last argument, scale.
//
// Shapes of each family:
// - contiguous (dst, src, nbr_spl, scale): adjacent samples;
// - strided: steps counted in floats on the float side and in bytes on the
//   byte side ("to n": float step then byte step; "from n": byte step then
//   float step);
// - generic ([byte_order,] dst, src, nbr_frames, nbr_chn, frame_bytes,
//   scale): interleaved frames; a byte-side frame is frame_bytes long and may
//   be wider than its samples (the rest is neither read nor written), a
//   float-side frame is nbr_chn floats.
//
// Towards integers, values are clipped to the encoding's range and rounded
// to the nearest, halves to even; u8 stores the rounded value plus 128.
// byte_order BYTE_ORDER_NATIVE leaves bytes as they are; any other value
// reverses each sample's bytes: in place in the source before a reading
// conversion, in the destination after a writing one.
//
// No allocation, no lock: usable on the audio thread.
class SplFileBitFmtConv {
public:
  static constexpr int BYTE_ORDER_NATIVE = 2;

  SplFileBitFmtConv() = delete;

  static void conv_u8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale);
  static void conv_u8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step, int src_step,
                           float scale);
  static void conv_u8_to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames, int nbr_chn,
                                   int frame_bytes, float scale);
  static void conv_s8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale);
  static void conv_s8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step, int src_step,
                           float scale);
  static void conv_s8_to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames, int nbr_chn,
                                   int frame_bytes, float scale);
  static void conv_s16_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale);
  static void conv_s16_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step, int src_step,
                            float scale);
  static void conv_s16_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);
  static void conv_s24_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale);
  static void conv_s24_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step, int src_step,
                            float scale);
  static void conv_s24_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);
  static void conv_s32_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale);
  static void conv_s32_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step, int src_step,
                            float scale);
  static void conv_s32_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);
  static void conv_f32_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);

  static void conv_n_to_u8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale);
  static void conv_n_to_u8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step, int src_step,
                           float scale);
  static void conv_n_to_u8_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames, int nbr_chn,
                                   int frame_bytes, float scale);
  static void conv_n_to_s8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale);
  static void conv_n_to_s8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step, int src_step,
                           float scale);
  static void conv_n_to_s8_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames, int nbr_chn,
                                   int frame_bytes, float scale);
  static void conv_n_to_s16(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale);
  static void conv_n_to_s16(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step, int src_step,
                            float scale);
  static void conv_n_to_s16_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);
  static void conv_n_to_s24(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale);
  static void conv_n_to_s24(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step, int src_step,
                            float scale);
  static void conv_n_to_s24_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);
  static void conv_n_to_s32(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale);
  static void conv_n_to_s32(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step, int src_step,
                            float scale);
  static void conv_n_to_s32_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);
  static void conv_n_to_f32_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                    int nbr_chn, int frame_bytes, float scale);

  // Reverse the bytes of nbr_spl adjacent samples, or of samples step bytes
  // apart, or of every channel's sample in each frame.
  static void swap_endian_16(int byte_order, std::uint8_t *buf_ptr, long nbr_spl);
  static void swap_endian_16(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step);
  static void swap_endian_24(int byte_order, std::uint8_t *buf_ptr, long nbr_spl);
  static void swap_endian_24(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step);
  static void swap_endian_32(int byte_order, std::uint8_t *buf_ptr, long nbr_spl);
  static void swap_endian_32(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step);
  static void swap_endian_16_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                     int frame_bytes);
  static void swap_endian_24_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                     int frame_bytes);
  static void swap_endian_32_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                     int frame_bytes);
};

} // namespace kiv::mesk
