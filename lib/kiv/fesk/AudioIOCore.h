#pragma once

// The audio device library's entry point: PortAudio access, engine and device
// lists, one selected engine, pin mappings and the duplex stream whose
// buffers reach the owner's CallbackInterface as blocks of at most its
// maximum length in per-channel pin buffers.
//
// Threads: every AudioIOInterface operation runs on the owner's control
// thread; process(), the routing it rebuilds and get_mapped_input_data() run
// on PortAudio's stream thread between activate and deactivate, without lock,
// allocation or uncached logging. The owner does not change mappings,
// attributes or its pin buffers during that time except by answering true
// from setup_pins_rt() under its own synchronisation.
//
// Stored settings may name engines, devices or pins that are gone: every
// index is checked and an out-of-range one gives Err_INVALID_DEVICE_INDEX.

#include "kiv/dsp/PinDir.h"
#include "kiv/fesk/AudioIOInfoPortaudio.h"
#include "kiv/fesk/AudioIOInterface.h"
#include "kiv/fesk/DeviceAttributes.h"
#include "kiv/fesk/Engine.h"
#include "kiv/fesk/EngineCallbackInterface.h"
#include "kiv/fesk/PinSetData.h"
#include "kiv/fesk/PinSetMapping.h"
#include "kiv/fesk/PortaudioInterface.h"
#include "kiv/fesk/PortaudioState.h"
#include "kiv/mem/Array.h"
#include "kiv/mem/SharedPtr.h"

#include <functional>
#include <vector>

namespace kiv::fesk {

class CallbackInterface;

class AudioIOCore : public AudioIOInterface, public EngineCallbackInterface {
public:
  static constexpr int MAX_NBR_OUT_OP = 256;
  // Frames routed in one run over all pins.
  static constexpr long CHUNK_LEN = 128;

  // One write into a hardware output channel.
  class OutputOperation {
  public:
    const float *_data_ptr = nullptr; // source channel; null writes silence
    float _vol = 1.0f;                // 1.0 copies without multiplying
    int _pa_chn = 0;                  // hardware output channel
    bool _mix_flag = false;           // add to what earlier operations wrote
  };

  // Makes the PortAudio access object at each init; the caller of the
  // creator's result takes ownership.
  using PortaudioCreator = std::function<PortaudioInterface *()>;

  AudioIOCore();
  explicit AudioIOCore(PortaudioCreator creator);
  ~AudioIOCore() override;

  // One device buffer, interleaved, on the stream thread; either pointer is
  // null when the stream has no such side.
  void process(float *out_ptr, const float *in_ptr, long nbr_spl) override;

protected:
  int do_init() override;
  int do_restore() override;
  int do_select_engine(int engine) override;
  int do_release_engine() override;
  int do_activate() override;
  int do_deactivate() override;
  int do_get_engine_list(std::vector<EngineDesc> &engine_list) const override;
  int do_get_selected_engine() const override;
  int do_set_pin_mapping(kiv::dsp::PinDir dir, const PinSetMapping &mapping) override;
  const PinSetMapping &do_get_pin_mapping(kiv::dsp::PinDir dir) const override;
  int do_register_audio_callback(CallbackInterface &cb) override;
  int do_rescan_audio_io() override;
  int do_get_nbr_devices(int engine, kiv::dsp::PinDir dir, int &nbr) const override;
  int do_get_default_device_index(int engine, kiv::dsp::PinDir dir, int &index) const override;
  int do_get_device_info(int engine, kiv::dsp::PinDir dir, int device, DeviceInfo &info) const override;
  int do_get_device_info_list(int engine, kiv::dsp::PinDir dir, std::vector<DeviceInfo> &info_list) const override;
  int do_set_device_attributes(const DeviceAttributes &attrib) override;
  int do_get_stream_info(double &sample_freq, double &latency_in, double &latency_out) const override;
  int do_open_ctrl_panel(kiv::dsp::PinDir dir, int device, void *wnd_hnd) override;
  double do_get_currently_played_sample_index() const override;
  void do_get_mapped_input_data(int pin, kiv::dsp::AudioDataMultiChn &data) override;

private:
  int load_portaudio();
  int check_engine_dir(const char *fnc_name_0, int engine, kiv::dsp::PinDir dir) const;

  // The hardware channels below the side's channel count that each mapped
  // pin of one direction reads or writes, in mapping order: pin p owns
  // _chn_list[_pin_beg_list[p]] up to _chn_list[_pin_beg_list[p + 1]].
  // Cooked with the output operations so the stream loop walks no mapping;
  // set_pin_mapping reserves room so that a cooking on the stream thread
  // does not allocate.
  class RoutedChnSet {
  public:
    std::vector<int> _chn_list;
    std::vector<int> _pin_beg_list;
  };

  // Stream thread (also called by do_activate).
  void cook_copy_parameters();
  void cook_routed_chn(kiv::dsp::PinDir dir, int stride);
  int get_nbr_routed_pins(kiv::dsp::PinDir dir) const;
  int get_nbr_routed_chn(kiv::dsp::PinDir dir, int pin) const;
  const int *use_routed_chn(kiv::dsp::PinDir dir, int pin) const;
  void cook_copy_parameters_output(int stride);
  void cook_copy_parameters_output_n_1(const int *pa_chn_ptr, const kiv::dsp::AudioDataMultiChn &data);
  void cook_copy_parameters_output_1_n(const int *pa_chn_ptr, int nbr_pa_chn,
                                       const kiv::dsp::AudioDataMultiChn &data);
  void cook_copy_parameters_output_n_m(const int *pa_chn_ptr, int nbr_pa_chn,
                                       const kiv::dsp::AudioDataMultiChn &data);
  // The first write of a hardware channel overwrites, later ones add.
  void add_output_op(const float *data_ptr, float vol, int pa_chn);
  bool is_pa_chn_already_written(int pa_chn) const;
  void copy_input_channels(const float *in_ptr, int stride, long nbr_spl);
  void copy_input_channels_chunk(const float *in_ptr, int stride, long nbr_spl, long offset);
  void copy_output_channels(float *out_ptr, int stride, long nbr_spl);
  int get_stride(kiv::dsp::PinDir dir) const;

  // Kernels over nbr_spl frames; the interleaved side is reached with stride.
  static void copy_1_ni(float *dst_ptr, const float *src_ptr, int stride, long nbr_spl, float vol);
  // Two sources into neighbouring channels, and back.
  static void copy_2_ni2(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int stride, long nbr_spl);
  static void copy_ni2_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int stride, long nbr_spl);
  static void mix_1_ni(float *dst_ptr, const float *src_ptr, int stride, long nbr_spl, float vol);
  static void clear_ni(float *dst_ptr, int stride, long nbr_spl);

  PortaudioCreator _portaudio_creator;
  kiv::mem::SharedPtr<PortaudioInterface> _portaudio_sptr;
  PortaudioState _portaudio_state = PortaudioState_DEAD;
  AudioIOInfoPortaudio _audio_io_info;
  int _selected_engine = -1;
  Engine _engine;
  DeviceAttributes _dev_attrib;
  bool _dev_attrib_flag = false;
  kiv::mem::Array<PinSetMapping, kiv::dsp::PinDir_NBR_ELT> _dev_pin_set_mapping_arr;
  CallbackInterface *_audio_cb_ptr = nullptr;
  PinSetData _doc_in_pin_set;
  PinSetData _doc_out_pin_set;
  kiv::mem::Array<RoutedChnSet, kiv::dsp::PinDir_NBR_ELT> _routed_arr;
  std::vector<OutputOperation> _out_op_list; // capacity MAX_NBR_OUT_OP, never grown
  int _nbr_active_in_pin = 0;
  int _nbr_active_out_pin = 0;
  long _max_buf_size = 0;
  long _last_buf_size = 0;
  double _current_spl = 0;
  double _sample_freq = 0;
  kiv::mem::Array<double, kiv::dsp::PinDir_NBR_ELT> _latency_arr;
  long _block_len = -1;
  const float *_in_ptr = nullptr;
  float *_out_ptr = nullptr;
};

} // namespace kiv::fesk
