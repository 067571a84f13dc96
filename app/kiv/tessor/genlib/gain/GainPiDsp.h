#pragma once

#include "kiv/dsp/InertiaLin.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/ParamTplVol.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/gesk/PinNames.h"
#include "kiv/gesk/PinNego1N1N.h"
#include "kiv/gesk/SilenceOpt.h"
#include "kiv/gesk/SimplePluginDspBase.h"
#include "kiv/util/NotificationFlag.h"

#include <memory>
#include <string>

namespace kiv::tessor::genlib::gain {

// The built-in gain processor: every channel of its one input pin times a
// smoothed gain, written to its one output pin of the same channel count.
// Parameter changes move the gain along 5 ms lines, re-read at most every
// UPDATE_RESOL samples while a ramp runs; silent stretches are not
// processed, and a block that stays silent is not even written. Created
// with new by its library's factory, deleted by DESTROY. Processing runs on
// the audio thread and allocates nothing; no lock anywhere.
class GainPiDsp : public kiv::gesk::SimplePluginDspBase {
public:
  enum Param : int {
    Param_GAIN = 0, // normalised public value; natural gain 0 to 10

    Param_NBR_ELT
  };

  // The longest stretch processed with one reading of a ramping parameter.
  static constexpr long UPDATE_RESOL = 64;

  GainPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id);

  // The volume description shared with the rack volumes of the mixer: a
  // natural gain of 0 to 10 along a 4-decade curve, printed in dB.
  static std::unique_ptr<kiv::gesk::ParamTplVol> create_param_vol();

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
  // Global scope only (-14484 otherwise); the value is the target.
  int do_plug_get_param_val(ParamScope scope, int element, int index, double &val) override;
  int do_plug_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) override;
  int do_plug_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) override;
  int do_plug_conv_param_to_str(ParamScope scope, int index, double val, char *txt, long max_txt_len) override;
  int do_plug_conv_param_from_str(ParamScope scope, int index, const char *txt, double &val) override;
  // No room: max_size 0 (size unknown), head unchanged.
  int do_plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size) override;
  // No "parameters" node is not an error.
  int do_plug_load_state(const StateNode *head_ptr) override;

private:
  using PinData = kiv::smev::PluginDsp::PinData;

  // The smoother follows the parameter's current natural gain.
  void update_param();
  void proc_spl(long beg, long end);
  void proc_evt(const Event &evt);
  void process_block_part(float *const out_arr[], const float *const in_arr[], long beg, long end);
  void generate_silence(float *const buf_arr[], long beg, long end) const;

  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  kiv::util::NotificationFlag _param_change_flag;
  kiv::dsp::InertiaLin _gain_val;
  bool _silence_flag = true; // nothing written yet in the current block
  kiv::gesk::PinNego1N1N _pin_nego;
  kiv::gesk::SilenceOpt _sil_opt;
  kiv::gesk::ParamSerializer _param_chunk;
  kiv::gesk::PinNames _pin_names;
  // The pins of the block being processed.
  PinData *_pin_in_ptr = nullptr;
  PinData *_pin_out_ptr = nullptr;
};

} // namespace kiv::tessor::genlib::gain
