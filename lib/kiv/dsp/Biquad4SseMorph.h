#pragma once

#include <xmmintrin.h>

namespace kiv::dsp {

// Four direct-form I biquads in the lanes of SSE vectors, with coefficient
// glides: a change with ramp moves every coefficient linearly over the ramp
// time; a change arriving while a glide runs waits for its end (a later one
// replaces it). New units are the identity in every lane with zero memory.
// Must lie on a 16-byte boundary (kiv::mem::DynArray<…, 16>). Processing is
// real-time safe: no allocation, no lock.
class alignas(16) Biquad4SseMorph {
public:
  static constexpr int NBR_LANES = 4;

  Biquad4SseMorph();

  // Glide length in samples, ≥ 1. A glide that has not run a sample yet
  // restarts with the new length.
  void set_ramp_time(int nbr_spl);
  int get_ramp_time() const { return _ramp_len; }
  void set_z_eq(const float b[NBR_LANES][3], const float a[NBR_LANES][3], bool ramp_flag);
  // a[0] is taken as 1.
  void set_z_eq_one(int lane, const float b[3], const float a[3], bool ramp_flag);
  void get_z_eq_one(int lane, float b[3], float a[3]) const;
  // The end of the running glide, else the current coefficients.
  void get_z_eq_one_target(int lane, float b[3], float a[3]) const;
  // mem[0] is the newer sample.
  void set_state_one(int lane, const float mem_x[2], const float mem_y[2]);
  void get_state_one(int lane, float mem_x[2], float mem_y[2]) const;
  bool is_ramping() const { return _nbr_rem_spl > 0; }
  // The identity in every lane, at once or by a glide.
  void neutralise();
  void neutralise_ramp();
  // Zero memory; a running glide ends at once at its last target.
  void clear_buffers();
  void clear_buffers_one(int lane);

  // Four channels interleaved (frames of four floats), a channel per lane;
  // dst may be src.
  void process_block_parallel(float dst_ptr[], const float src_ptr[], long nbr_spl);
  // One channel through lanes 0, 1, 2 and 3 in series; dst may be src.
  void process_block_serial_immediate(float dst_ptr[], const float src_ptr[], long nbr_spl);
  // Two channels interleaved in pairs, each through two stages: lanes 0 and
  // 1 are stage 0 of both channels, lanes 2 and 3 stage 1; dst may be src.
  void process_block_2x2_immediate(float dst_ptr[], const float src_ptr[], long nbr_spl);

private:
  enum { B0 = 0, B1, B2, A1, A2, NBR_COEFS };

  template <class F>
  void run_pieces(long nbr_spl, F fnc);
  template <bool RAMP>
  void run_parallel(float dst_ptr[], const float src_ptr[], long nbr_spl);
  template <bool RAMP>
  void run_serial(float dst_ptr[], const float src_ptr[], long nbr_spl);
  template <bool RAMP>
  void run_2x2(float dst_ptr[], const float src_ptr[], long nbr_spl);
  void handle_ramp_post(long nbr_spl);
  void start_ramp_to_pending();
  static void set_lane(__m128 &v, int lane, float val);
  static float get_lane(const __m128 &v, int lane);

  __m128 _coef[NBR_COEFS];
  __m128 _step[NBR_COEFS];
  __m128 _target[NBR_COEFS];
  __m128 _pending[NBR_COEFS];
  __m128 _mem_x[2]; // [0] newer
  __m128 _mem_y[2];
  int _nbr_rem_spl = 0; // of the running glide, 0: none
  int _ramp_len = 64;
  bool _pending_flag = false;
};

} // namespace kiv::dsp
