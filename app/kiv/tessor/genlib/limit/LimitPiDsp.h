#pragma once

#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/PinNames.h"
#include "kiv/gesk/PinNego1N1N.h"
#include "kiv/gesk/SilenceOpt.h"
#include "kiv/mem/SingleObj.h"
#include "kiv/tessor/genlib/PiDspGlobalParams.h"
#include "kiv/tessor/genlib/limit/LimitDsp.h"

#include <string>

namespace kiv::tessor::genlib::limit {

// The limiter: one pin each way of the same channel count (LimitDsp), a 1 s
// tail. After every block it sends the host its gain reduction as one
// output parameter event. Its look-ahead delays the output, yet it reports
// no latency. Created with new by its library's factory, deleted by DESTROY.
class LimitPiDsp : public PiDspGlobalParams<LimitPiDsp> {
public:
  static constexpr double TAIL_SEC = 1;

  LimitPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id);

protected:
  int do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) override;
  int do_plug_set_process_block_len(int min_nbr_spl, int max_nbr_spl) override;
  int do_plug_set_sample_freq(double sample_freq) override;
  int do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) override;
  int do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                 PinConfNego &result) override;
  int do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) override;
  // Audio thread.
  int do_plug_process(ProcessInfo &info, long nbr_spl) override;
  int do_plug_clear_buffers() override;

private:
  friend class PiDspGlobalParams<LimitPiDsp>;
  auto &use_param_dsp() { return *_dsp; }
  kiv::gesk::ParamSerializer &use_param_chunk() { return _param_chunk; }

  void proc_spl(long beg, long end);
  void proc_evt(const Event &evt);

  kiv::mem::SingleObj<LimitDsp> _dsp;
  // The gain reduction report, sent after every block.
  Event _gr_evt{};
  kiv::gesk::PinNego1N1N _pin_nego;
  kiv::gesk::SilenceOpt _sil_opt;
  kiv::gesk::ParamSerializer _param_chunk;
  kiv::gesk::PinNames _pin_names;
};

} // namespace kiv::tessor::genlib::limit
