#pragma once

#include "kiv/dsp/DelayLine.h"
#include "kiv/dsp/DelayLineReader.h"
#include "kiv/dsp/EnvFollowerRms.h"
#include "kiv/dsp/LfoModule.h"
#include "kiv/math/MapSaturateBipolar.h"
#include "kiv/tessor/genlib/swirlo/SwirloWfType.h"

namespace kiv::dsp::resmp {
class InterpolatorInterface;
}

namespace kiv::tessor::genlib::swirlo {

// One audio channel of the flanger/chorus: its input plus feedback goes into
// one interpolated delay line, read back by up to four voices whose LFOs
// sweep their delay between the base delay and base delay + 2 × depth. The
// output is the sum of the voices only (no dry signal).
// Construction and set_sample_freq size the line and belong off the audio
// thread; the other setters and process_block allocate nothing.
class SwirloChn {
public:
  static constexpr int MAX_NBR_VOICES = 4;
  // Seconds; the line holds this much and no sweep goes beyond it.
  static constexpr double MAX_DLY_TIME = 0.08;

  // The interpolator and both scratch buffers stay the caller's. The render
  // scratch bounds the chunk length; the read scratch the crossfade pieces.
  SwirloChn(kiv::dsp::resmp::InterpolatorInterface &interp, float *dly_read_buf, long dly_read_len, float *render_buf,
            long render_len);
  SwirloChn(const SwirloChn &other) = delete;
  SwirloChn &operator=(const SwirloChn &other) = delete;
  virtual ~SwirloChn() = default;

  void set_sample_freq(double fs);
  // This channel's phase offset against the others (cycles).
  void set_rel_phase(double phase);
  // Held to 1 to MAX_NBR_VOICES. Added voices join in step with voice 0.
  void set_nbr_voices(int nbr);
  // LFO period, s.
  void set_period(double per);
  // Base delay, s, held to the line's minimum and MAX_DLY_TIME.
  void set_delay(double dly);
  // Sweep depth, s; the sweep stops at MAX_DLY_TIME.
  void set_depth(double depth);
  void set_wf_type(SwirloWfType type);
  // -1 to 1: squares the sweep off at one end or the other.
  void set_wf_shape(double shape);
  // Takes effect as a ramp over the next block.
  void set_feedback(double fdbk);
  // Sets every voice's LFO phase from x.
  void resync(double phase);
  void process_block(float dst_ptr[], const float src_ptr[], long nbr_spl);
  void clear_buffers();

private:
  using SatFnc = kiv::math::MapSaturateBipolar<double, 17, 16>;

  enum TmpBufType {
    TmpBufType_DLY_READ = 0, // the readers' crossfade scratch
    TmpBufType_RENDER,       // one voice's output
    TmpBufType_NBR_ELT
  };

  struct TmpBufInfo {
    float *_ptr = nullptr;
    long _len = 0;
  };

  struct Voice {
    kiv::dsp::DelayLineReader _dly_reader;
    kiv::dsp::LfoModule _lfo;
    double _rel_phase = 0;
  };

  void set_wf_type(kiv::dsp::LfoModule &lfo, SwirloWfType type);
  void update_lfo_param();
  void update_shaper_data();
  void update_max_proc_len();
  void update_phase(int voice, double phase);
  double estimate_base_phase() const;
  double compute_delay_time(const Voice &voice) const;

  kiv::dsp::DelayLine _dly_line;
  Voice _voice_arr[MAX_NBR_VOICES];
  double _sample_freq = 44100;
  double _rel_phase = 0;
  TmpBufInfo _tmp_buf_arr[TmpBufType_NBR_ELT];
  int _nbr_voices = 1;
  double _period = 1;
  double _delay = 0.0202;
  double _depth = 0.01;
  double _feedback = 0;
  double _wf_shape = 0;
  SwirloWfType _wf_type = SwirloWfType_SINE;
  long _max_proc_len = 1;
  int _polarity = 1;
  double _feedback_old = 0;
  double _sat_in_a = 1;
  double _sat_in_b = 0;
  double _sat_out_a = 1;
  double _sat_out_b = 0;
  kiv::dsp::EnvFollowerRms _fdbk_env;
};

} // namespace kiv::tessor::genlib::swirlo
