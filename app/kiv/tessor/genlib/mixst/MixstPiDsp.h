#pragma once

#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/PinNames.h"
#include "kiv/gesk/PinNegoMNMN.h"
#include "kiv/gesk/SilenceOpt.h"
#include "kiv/tessor/genlib/PiDspGlobalParams.h"
#include "kiv/tessor/genlib/mixst/MixstDsp.h"

#include <memory>
#include <string>

namespace kiv::tessor::genlib::mixst {

// The mixer strip every rack's volume slot holds: 1 to 6 stereo pins each
// way, the same matrix on each (MixstDsp). No latency, no tail. Created with
// new by its library's factory, deleted by DESTROY.
class MixstPiDsp : public PiDspGlobalParams<MixstPiDsp> {
public:
  static constexpr int MAX_NBR_PIN = 6;

  MixstPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id);

protected:
  int do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) override;
  int do_plug_set_sample_freq(double sample_freq) override;
  int do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) override;
  int do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                 PinConfNego &result) override;
  int do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) override;
  // Audio thread.
  int do_plug_process(ProcessInfo &info, long nbr_spl) override;
  int do_plug_clear_buffers() override;

private:
  friend class PiDspGlobalParams<MixstPiDsp>;
  auto &use_param_dsp() { return *_dsp_uptr; }
  kiv::gesk::ParamSerializer &use_param_chunk() { return _param_chunk; }

  void proc_spl(long beg, long end);
  void proc_evt(const Event &evt);
  void update_pin_names();

  std::unique_ptr<MixstDsp> _dsp_uptr;
  kiv::gesk::PinNegoMNMN _pin_nego;
  kiv::gesk::SilenceOpt _sil_opt;
  kiv::gesk::ParamSerializer _param_chunk;
  kiv::gesk::PinNames _pin_names;
};

} // namespace kiv::tessor::genlib::mixst
