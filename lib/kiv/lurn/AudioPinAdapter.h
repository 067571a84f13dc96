#pragma once

#include "kiv/dsp/AudioDataMultiChn.h"
#include "kiv/lurn/AudioProcessorInterface.h"
#include "kiv/lurn/DelayLineMulti.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kiv::lurn {

class AudioProcCbInterface;

// The node the processing structure puts in front of a plug-in input fed
// by several outputs, by more channels than a mono input has, at a volume
// other than 1 or through a compensation delay. Each input is delayed,
// scaled and copied or mixed into the one output, mono spread to every
// channel, several channels summed into mono at 1/H each. Set up on the
// preparing thread; processed by one thread per cycle, without allocating.
class AudioPinAdapter : public AudioProcessorInterface {
public:
  enum WriteMode {
    WriteMode_COPY = 0,
    WriteMode_MIX,
    WriteMode_NBR_ELT
  };

  // Gains within this of 1 use the unity kernels.
  static constexpr float UNITY_TOLERANCE = 0.001f;

  explicit AudioPinAdapter(AudioProcCbInterface &buf_provider);

  // Every input is new afterwards: gain 1, no delay.
  void set_nbr_input_pins(int nbr_pins);
  int get_nbr_input_pins() const { return static_cast<int>(_info_arr.size()); }
  void set_input_pin_volume(int pin, float vol);
  float get_input_pin_volume(int pin) const { return _info_arr[static_cast<std::size_t>(pin)]._vol; }
  void set_input_pin_delay(int pin, long delay);
  long get_input_pin_delay(int pin) const;
  // Sizes each input's delay line to the node's input pin of the same index
  // and clears it.
  void complete_audio_config(const AudioNode &node);
  void clear_buffers();

protected:
  void do_process_audio(AudioNode &node, long nbr_spl) override;
  ParamProcessorInterface *do_use_param_proc() override { return nullptr; }

private:
  using CopyMix = void (*)(float *dst_ptr, const float *src_ptr, std::int32_t nbr_spl);
  using CopyMixV = void (*)(float *dst_ptr, const float *src_ptr, std::int32_t nbr_spl, float vol);

  // How an input's channels reach the output: (output, input) channel
  // pairs in writing order, worked out once for a pair of channel counts.
  class Route {
  public:
    void build(int nbr_in, int nbr_out, float vol);
    bool fits(int nbr_in, int nbr_out) const { return nbr_in == _nbr_in && nbr_out == _nbr_out; }
    // The input's volume, 1/H of it when summed.
    void set_gain(float vol);

    int _nbr_in = -1; // the counts it was built for; none yet
    int _nbr_out = -1;
    int _nbr_pairs = 0;
    int _highest = -1;    // highest output channel written, -1 for none
    bool _summed = false; // several channels into mono: 1/H each
    bool _unity = true;   // gain within UNITY_TOLERANCE of 1
    float _gain = 1.0f;
    std::uint8_t _out[kiv::dsp::AudioDataMultiChn::MAX_NBR_CHN] = {};
    std::uint8_t _in[kiv::dsp::AudioDataMultiChn::MAX_NBR_CHN] = {};
    // Mixes into a channel an earlier pair of the same input wrote.
    bool _mix_own[kiv::dsp::AudioDataMultiChn::MAX_NBR_CHN] = {};
    // First pair reading its input channel.
    bool _first_read[kiv::dsp::AudioDataMultiChn::MAX_NBR_CHN] = {};
  };

  class InputInfo {
  public:
    float _vol = 1.0f;
    std::shared_ptr<DelayLineMulti> _delay_sptr = std::make_shared<DelayLineMulti>();
    long _silence_for = 0; // samples of silence fed to the delay so far
    long _delay_time = 0;  // the delay line's, read without going there
    Route _route;
  };

  // The kernel calls of a block in which every input holds signal, none is
  // delayed and the channel counts are those the calls were worked out
  // for: the general path's calls in its order and modes, made on the
  // preparing side. Any other block takes the general path.
  struct Call {
    float _gain = 1.0f;
    std::uint8_t _input = 0;
    std::uint8_t _in = 0;
    std::uint8_t _out = 0;
    bool _mix = false;
    bool _unity = true;
  };
  static constexpr int MAX_CALL_INPUTS = 16;

  void build_calls();
  bool process_calls(AudioNode &node, long nbr_spl);

  AudioProcCbInterface &_buf_provider;
  std::vector<InputInfo> _info_arr;
  std::vector<Call> _call_list;
  bool _calls_ready = false;
  int _call_nbr_in[MAX_CALL_INPUTS] = {};
  int _call_nbr_out = 0;
  int _call_highest = -1;

  static CopyMix copy_mix_1_1_arr[WriteMode_NBR_ELT];
  static CopyMixV copy_mix_1_1_v_arr[WriteMode_NBR_ELT];
};

} // namespace kiv::lurn
