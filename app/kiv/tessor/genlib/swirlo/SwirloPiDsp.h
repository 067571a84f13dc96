#pragma once

#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/PinNames.h"
#include "kiv/gesk/PinNego1Nmono1N.h"
#include "kiv/gesk/SilenceOpt.h"
#include "kiv/tessor/genlib/PiDspGlobalParams.h"
#include "kiv/tessor/genlib/swirlo/SwirloDsp.h"

#include <string>
#include <vector>

namespace kiv::tessor::genlib::swirlo {

// The flanger: one pin each way of the same channel count, or a mono input
// spread over any output count (SwirloDsp); follows tempo events. 1 s tail.
// Parameter calls outside the global scope answer -14479. Created with new
// by its library's factory, deleted by DESTROY.
class SwirloPiDsp : public PiDspGlobalParams<SwirloPiDsp, kiv::smev::Err_INVALID_PARAM_LOCATION> {
public:
  static constexpr double TAIL_SEC = 1;

  SwirloPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id);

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
  friend class PiDspGlobalParams<SwirloPiDsp, kiv::smev::Err_INVALID_PARAM_LOCATION>;
  auto &use_param_dsp() { return _dsp; }
  kiv::gesk::ParamSerializer &use_param_chunk() { return _param_chunk; }

  void proc_spl(long beg, long end);
  void proc_evt(const Event &evt);

  SwirloDsp _dsp;
  kiv::gesk::PinNego1Nmono1N _pin_nego;
  kiv::gesk::SilenceOpt _sil_opt;
  kiv::gesk::ParamSerializer _param_chunk;
  kiv::gesk::PinNames _pin_names;
  // A mono input read once per output channel.
  std::vector<const float *> _src_ptr_arr;
};

} // namespace kiv::tessor::genlib::swirlo
