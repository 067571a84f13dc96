#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/PluginAudioConf.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PinDir.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::lurn {

class MidiFilterConv;
class MidiFilterTrans;
class PluginPatListInterface;
class RecAudioInterface;
class RecScoreInterface;
class ViewCtrlCbInterface;
class ViewCtrlInterface;

// One plug-in instance of the document.
class PluginInterface : public virtual DocObjectInterface {
public:
  std::string get_unique_id() const { return do_get_unique_id(); }
  const PluginPatListInterface &use_pat_list() const { return do_use_pat_list(); }
  PluginPatListInterface &use_pat_list() { return do_use_pat_list(); }
  int describe(std::vector<unsigned char> &data) const { return do_describe(data); }
  int get_vendor_specific_data(void *&data_ptr) const { return do_get_vendor_specific_data(data_ptr); }
  int get_call_context(void *data_ptr, long max_data_size, long magic_code) const { return do_get_call_context(data_ptr, max_data_size, magic_code); }
  int turn_on() { return do_turn_on(); }
  int turn_off() { return do_turn_off(); }
  bool is_turned_on() const { return do_is_turned_on(); }
  int save_state(std::vector<unsigned char> &chunk, const kiv::smev::Plugin::StateNode *&head_ptr) { return do_save_state(chunk, head_ptr); }
  int load_state(const kiv::smev::Plugin::StateNode *head_ptr) { return do_load_state(head_ptr); }
  int negotiate_pin_conf(PluginAudioConf &conf, int &nbr_data_in, int &nbr_data_out, bool &accepted_flag, bool &modified_flag) const { return do_negotiate_pin_conf(conf, nbr_data_in, nbr_data_out, accepted_flag, modified_flag); }
  int set_pin_conf(const PluginAudioConf &conf, int nbr_data_in, int nbr_data_out) { return do_set_pin_conf(conf, nbr_data_in, nbr_data_out); }
  int get_pin_conf(PluginAudioConf &conf, int &nbr_data_in, int &nbr_data_out) const { return do_get_pin_conf(conf, nbr_data_in, nbr_data_out); }
  int get_pin_name(int pin_index, kiv::smev::PinDir dir, std::string &name, bool &valid_flag) const { return do_get_pin_name(pin_index, dir, name, valid_flag); }
  int set_audio_quality(double quality) { return do_set_audio_quality(quality); }
  double get_audio_quality() const { return do_get_audio_quality(); }
  int set_mute(bool state) { return do_set_mute(state); }
  bool get_mute() const { return do_get_mute(); }
  int conv_param_nat_to_norm(kiv::smev::ParamScope scope, int index, double nat, double &norm) const { return do_conv_param_nat_to_norm(scope, index, nat, norm); }
  int conv_param_norm_to_nat(kiv::smev::ParamScope scope, int index, double norm, double &nat) const { return do_conv_param_norm_to_nat(scope, index, norm, nat); }
  int conv_param_to_str(kiv::smev::ParamScope scope, int index, double val, std::string &txt, long max_len) const { return do_conv_param_to_str(scope, index, val, txt, max_len); }
  int conv_param_from_str(kiv::smev::ParamScope scope, int index, const std::string &txt, double &val) const { return do_conv_param_from_str(scope, index, txt, val); }
  int edit_param(kiv::smev::ParamScope scope, int element, int index, bool edit_flag) { return do_edit_param(scope, element, index, edit_flag); }
  int set_param_val(kiv::smev::ParamScope scope, int element, int index, double val) { return do_set_param_val(scope, element, index, val); }
  int setup_midi_port(int dev_index, int chn_bits, int note_beg, int note_end, int transpose) { return do_setup_midi_port(dev_index, chn_bits, note_beg, note_end, transpose); }
  int remove_midi_port(int dev_index) { return do_remove_midi_port(dev_index); }
  int set_midi_filter_conv(const MidiFilterConv *filter_ptr) { return do_set_midi_filter_conv(filter_ptr); }
  int set_midi_filter_trans(const MidiFilterTrans *filter_ptr) { return do_set_midi_filter_trans(filter_ptr); }
  int prepare_audio_rec(kiv::mem::SharedPtr<RecAudioInterface> &rec_sptr, int pin_index, const char *filename_0, kiv::mesk::SplFileFmt file_fmt, kiv::mesk::SplFileBitFmt bit_fmt) { return do_prepare_audio_rec(rec_sptr, pin_index, filename_0, file_fmt, bit_fmt); }
  int prepare_midi_rec(kiv::mem::SharedPtr<RecScoreInterface> &rec_sptr) { return do_prepare_midi_rec(rec_sptr); }
  int prepare_autom_rec(kiv::mem::SharedPtr<RecScoreInterface> &rec_sptr) { return do_prepare_autom_rec(rec_sptr); }
  int send_smev_event(const kiv::smev::PluginDsp::Event &evt) { return do_send_smev_event(evt); }
  int send_smev_event_list(const kiv::smev::PluginDsp::Event *evt_arr, int nbr_evt) { return do_send_smev_event_list(evt_arr, nbr_evt); }
  int add_viewctrl(std::int32_t &id, const std::string &unique_id, ViewCtrlCbInterface *cb_ptr) {
    id = IdGen::get_invalid_id();
    return do_add_viewctrl(id, unique_id, cb_ptr);
  }
  int remove_viewctrl(std::int32_t id) { return do_remove_viewctrl(id); }
  int get_nbr_viewctrl() const { return do_get_nbr_viewctrl(); }
  std::int32_t get_viewctrl_id(int index) const { return do_get_viewctrl_id(index); }
  const ViewCtrlInterface &use_viewctrl(std::int32_t id) const { return do_use_viewctrl(id); }
  ViewCtrlInterface &use_viewctrl(std::int32_t id) { return do_use_viewctrl(id); }

protected:
  virtual std::string do_get_unique_id() const = 0;
  virtual const PluginPatListInterface &do_use_pat_list() const = 0;
  virtual PluginPatListInterface &do_use_pat_list() = 0;
  virtual int do_describe(std::vector<unsigned char> &data) const = 0;
  virtual int do_get_vendor_specific_data(void *&data_ptr) const = 0;
  virtual int do_get_call_context(void *data_ptr, long max_data_size, long magic_code) const = 0;
  virtual int do_turn_on() = 0;
  virtual int do_turn_off() = 0;
  virtual bool do_is_turned_on() const = 0;
  virtual int do_save_state(std::vector<unsigned char> &chunk, const kiv::smev::Plugin::StateNode *&head_ptr) = 0;
  virtual int do_load_state(const kiv::smev::Plugin::StateNode *head_ptr) = 0;
  virtual int do_negotiate_pin_conf(PluginAudioConf &conf, int &nbr_data_in, int &nbr_data_out, bool &accepted_flag, bool &modified_flag) const = 0;
  virtual int do_set_pin_conf(const PluginAudioConf &conf, int nbr_data_in, int nbr_data_out) = 0;
  virtual int do_get_pin_conf(PluginAudioConf &conf, int &nbr_data_in, int &nbr_data_out) const = 0;
  virtual int do_get_pin_name(int pin_index, kiv::smev::PinDir dir, std::string &name, bool &valid_flag) const = 0;
  virtual int do_set_audio_quality(double quality) = 0;
  virtual double do_get_audio_quality() const = 0;
  virtual int do_set_mute(bool state) = 0;
  virtual bool do_get_mute() const = 0;
  virtual int do_conv_param_nat_to_norm(kiv::smev::ParamScope scope, int index, double nat, double &norm) const = 0;
  virtual int do_conv_param_norm_to_nat(kiv::smev::ParamScope scope, int index, double norm, double &nat) const = 0;
  virtual int do_conv_param_to_str(kiv::smev::ParamScope scope, int index, double val, std::string &txt, long max_len) const = 0;
  virtual int do_conv_param_from_str(kiv::smev::ParamScope scope, int index, const std::string &txt, double &val) const = 0;
  virtual int do_edit_param(kiv::smev::ParamScope scope, int element, int index, bool edit_flag) = 0;
  virtual int do_set_param_val(kiv::smev::ParamScope scope, int element, int index, double val) = 0;
  virtual int do_setup_midi_port(int dev_index, int chn_bits, int note_beg, int note_end, int transpose) = 0;
  virtual int do_remove_midi_port(int dev_index) = 0;
  virtual int do_set_midi_filter_conv(const MidiFilterConv *filter_ptr) = 0;
  virtual int do_set_midi_filter_trans(const MidiFilterTrans *filter_ptr) = 0;
  virtual int do_prepare_audio_rec(kiv::mem::SharedPtr<RecAudioInterface> &rec_sptr, int pin_index, const char *filename_0, kiv::mesk::SplFileFmt file_fmt, kiv::mesk::SplFileBitFmt bit_fmt) = 0;
  virtual int do_prepare_midi_rec(kiv::mem::SharedPtr<RecScoreInterface> &rec_sptr) = 0;
  virtual int do_prepare_autom_rec(kiv::mem::SharedPtr<RecScoreInterface> &rec_sptr) = 0;
  virtual int do_send_smev_event(const kiv::smev::PluginDsp::Event &evt) = 0;
  virtual int do_send_smev_event_list(const kiv::smev::PluginDsp::Event *evt_arr, int nbr_evt) = 0;
  virtual int do_add_viewctrl(std::int32_t &id, const std::string &unique_id, ViewCtrlCbInterface *cb_ptr) = 0;
  virtual int do_remove_viewctrl(std::int32_t id) = 0;
  virtual int do_get_nbr_viewctrl() const = 0;
  virtual std::int32_t do_get_viewctrl_id(int index) const = 0;
  virtual const ViewCtrlInterface &do_use_viewctrl(std::int32_t id) const = 0;
  virtual ViewCtrlInterface &do_use_viewctrl(std::int32_t id) = 0;
};

} // namespace kiv::lurn
