#pragma once

// Implementations of every do_ slot that fail with _ret (or throw when a
// reference is asked for): enough to watch what the wrappers do.

#include "kiv/lurn/DocumentInterface.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/EvtTrackParamListInterface.h"
#include "kiv/lurn/FlowGraphCnxInterface.h"
#include "kiv/lurn/FlowGraphInterface.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginListInterface.h"
#include "kiv/lurn/PluginPatListInterface.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/lurn/SampleInterface.h"
#include "kiv/lurn/SampleListInterface.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SequenceInterface.h"
#include "kiv/lurn/ViewCtrlInterface.h"
#include "kiv/lurn/Err.h"

#include <stdexcept>
#include <string>

namespace kiv::lurn::test {

class DocumentInterfaceStub : public virtual DocumentInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  const FlowGraphInterface &do_use_flow_graph() const override { throw std::logic_error("unused"); }
  FlowGraphInterface &do_use_flow_graph() override { throw std::logic_error("unused"); }
  const PluginListInterface &do_use_plugin_list() const override { throw std::logic_error("unused"); }
  PluginListInterface &do_use_plugin_list() override { throw std::logic_error("unused"); }
  const SequenceInterface &do_use_sequence() const override { throw std::logic_error("unused"); }
  SequenceInterface &do_use_sequence() override { throw std::logic_error("unused"); }
  const SampleListInterface &do_use_sample_list() const override { throw std::logic_error("unused"); }
  SampleListInterface &do_use_sample_list() override { throw std::logic_error("unused"); }
};

class PluginListInterfaceStub : public virtual PluginListInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_add_plugin(std::int32_t &, const std::string &, PluginCbInterface *) override { return _ret; }
  int do_remove_plugin(std::int32_t) override { return _ret; }
  int do_get_nbr_plugins() const override { return _ret; }
  std::int32_t do_get_plugin_id(int) const override { return std::int32_t(); }
  const PluginInterface &do_use_plugin(std::int32_t) const override { throw std::logic_error("unused"); }
  PluginInterface &do_use_plugin(std::int32_t) override { throw std::logic_error("unused"); }
};

class SampleInterfaceStub : public virtual SampleInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  std::int32_t do_get_cache_id() const override { return std::int32_t(); }
  std::int64_t do_get_param_id() const override { return std::int64_t(); }
  int do_replace_file(std::int32_t) override { return _ret; }
};

class SampleListInterfaceStub : public virtual SampleListInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_add_sample(std::int32_t &, std::int32_t, std::int64_t) override { return _ret; }
  int do_remove_sample(std::int32_t) override { return _ret; }
  int do_get_nbr_samples() const override { return _ret; }
  std::int32_t do_get_sample_id(int) const override { return std::int32_t(); }
  const SampleInterface &do_use_sample(std::int32_t) const override { throw std::logic_error("unused"); }
  SampleInterface &do_use_sample(std::int32_t) override { throw std::logic_error("unused"); }
};

class SequenceInterfaceStub : public virtual SequenceInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_add_track(std::int32_t &, std::int32_t) override { return _ret; }
  int do_remove_track(std::int32_t) override { return _ret; }
  int do_get_nbr_tracks() const override { return _ret; }
  std::int32_t do_get_track_id(int) const override { return std::int32_t(); }
  const SeqTrackInterface &do_use_track(std::int32_t) const override { throw std::logic_error("unused"); }
  SeqTrackInterface &do_use_track(std::int32_t) override { throw std::logic_error("unused"); }
  int do_set_track_order(const std::vector<std::int32_t> &) override { return _ret; }
  int do_get_track_order(std::vector<std::int32_t> &) const override { return _ret; }
  int do_set_tempo_list(const TempoList &) override { return _ret; }
  const TempoList &do_get_tempo_list() const override { throw std::logic_error("unused"); }
  int do_set_time_sig_list(const TimeSigList &) override { return _ret; }
  const TimeSigList &do_get_time_sig_list() const override { throw std::logic_error("unused"); }
};

class SeqTrackInterfaceStub : public virtual SeqTrackInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  std::int32_t do_get_device_id() const override { return std::int32_t(); }
  int do_add_pat_ref(std::int32_t &, std::int32_t, double) override { return _ret; }
  int do_remove_pat_ref(std::int32_t) override { return _ret; }
  int do_get_nbr_pat_refs() const override { return _ret; }
  std::int32_t do_get_pat_ref_id(int) const override { return std::int32_t(); }
  const SeqPatRefInterface &do_use_pat_ref(std::int32_t) const override { throw std::logic_error("unused"); }
  SeqPatRefInterface &do_use_pat_ref(std::int32_t) override { throw std::logic_error("unused"); }
};

class SeqPatRefInterfaceStub : public virtual SeqPatRefInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  std::int32_t do_get_pat_ref_id() const override { return std::int32_t(); }
  int do_set_timestamp(double) override { return _ret; }
  double do_get_timestamp() const override { return 0.0; }
  int do_set_time_window(bool, double, double) override { return _ret; }
  bool do_is_time_window_active() const override { return false; }
  double do_get_time_window_start() const override { return 0.0; }
  double do_get_time_window_end() const override { return 0.0; }
};

class PluginPatListInterfaceStub : public virtual PluginPatListInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_add_pattern(std::int32_t &) override { return _ret; }
  int do_remove_pattern(std::int32_t) override { return _ret; }
  int do_get_nbr_patterns() const override { return _ret; }
  std::int32_t do_get_pattern_id(int) const override { return std::int32_t(); }
  const PatternInterface &do_use_pattern(std::int32_t) const override { throw std::logic_error("unused"); }
  PatternInterface &do_use_pattern(std::int32_t) override { throw std::logic_error("unused"); }
};

class FlowGraphInterfaceStub : public virtual FlowGraphInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_add_cnx(std::int32_t &, const FlowGraphCnxTypeInterface &, const FlowGraphCnxEnd &, const FlowGraphCnxEnd &) override { return _ret; }
  int do_remove_cnx(std::int32_t) override { return _ret; }
  int do_get_nbr_cnx() const override { return _ret; }
  std::int32_t do_get_cnx_id(int) const override { return std::int32_t(); }
  const FlowGraphCnxInterface &do_use_cnx(std::int32_t) const override { throw std::logic_error("unused"); }
  FlowGraphCnxInterface &do_use_cnx(std::int32_t) override { throw std::logic_error("unused"); }
};

class FlowGraphCnxInterfaceStub : public virtual FlowGraphCnxInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  const FlowGraphCnxEnd &do_get_src_end() const override { throw std::logic_error("unused"); }
  const FlowGraphCnxEnd &do_get_dest_end() const override { throw std::logic_error("unused"); }
  FlowGraphCnxTypeInterface::Type do_get_type() const override { return FlowGraphCnxTypeInterface::Type(); }
  int do_set_spec_part(const FlowGraphCnxTypeInterface &) override { return _ret; }
  const FlowGraphCnxTypeInterface &do_get_spec_part() const override { throw std::logic_error("unused"); }
};

class PatternInterfaceStub : public virtual PatternInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_beg_transaction() override { return _ret; }
  int do_end_transaction(bool) override { return _ret; }
  bool do_has_transaction_begun() const override { return false; }
  int do_set_duration(double) override { return _ret; }
  double do_get_duration() const override { return 0.0; }
  int do_set_swing(SwingResol, double) override { return _ret; }
  SwingResol do_get_swing_resol() const override { return SwingResol(); }
  double do_get_swing_pos() const override { return 0.0; }
  bool do_has_evt_track_note() const override { return false; }
  const EvtTrackNoteInterface &do_use_evt_track_note() const override { throw std::logic_error("unused"); }
  EvtTrackNoteInterface &do_use_evt_track_note() override { throw std::logic_error("unused"); }
  int do_add_param_port(std::int32_t &, kiv::smev::ParamScope, int) override { return _ret; }
  int do_remove_param_port(std::int32_t) override { return _ret; }
  int do_get_nbr_param_ports() const override { return _ret; }
  std::int32_t do_get_param_port_id(int) const override { return std::int32_t(); }
  const PortInterface &do_use_param_port(std::int32_t) const override { throw std::logic_error("unused"); }
  PortInterface &do_use_param_port(std::int32_t) override { throw std::logic_error("unused"); }
  int do_set_opaque_evt_list(const std::vector<EvtOpaque> &) override { return _ret; }
  const std::vector<EvtOpaque> &do_use_opaque_evt_list() const override { throw std::logic_error("unused"); }
};

class EvtTrackNoteInterfaceStub : public virtual EvtTrackNoteInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_add_note(std::int32_t &, double, double) override { return _ret; }
  int do_remove_note(std::int32_t) override { return _ret; }
  int do_get_nbr_notes() const override { return _ret; }
  std::int32_t do_get_note_id(int) const override { return std::int32_t(); }
  const EvtNoteInterface &do_use_note(std::int32_t) const override { throw std::logic_error("unused"); }
  EvtNoteInterface &do_use_note(std::int32_t) override { throw std::logic_error("unused"); }
};

class EvtTrackParamListInterfaceStub : public virtual EvtTrackParamListInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_add_evt_track_param(std::int32_t &, int) override { return _ret; }
  int do_remove_evt_track_param(std::int32_t) override { return _ret; }
  int do_get_nbr_evt_track_param() const override { return _ret; }
  std::int32_t do_get_evt_track_param_id(int) const override { return std::int32_t(); }
  const EvtTrackParamInterface &do_use_evt_track_param(std::int32_t) const override { throw std::logic_error("unused"); }
  EvtTrackParamInterface &do_use_evt_track_param(std::int32_t) override { throw std::logic_error("unused"); }
};

class EvtTrackParamInterfaceStub : public virtual EvtTrackParamInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_get_param_index() const override { return _ret; }
  int do_set_curve(const ParamCurve &) override { return _ret; }
  const ParamCurve &do_get_curve() const override { throw std::logic_error("unused"); }
};

class EvtNoteInterfaceStub : public virtual EvtNoteInterface, public EvtTrackParamListInterfaceStub {
protected:
  std::int32_t do_get_id() const override { return _id; }
  int do_set_basic_events(double, double, double) override { return _ret; }
  double do_get_note_on_ts() const override { return 0.0; }
  double do_get_duration() const override { return 0.0; }
  double do_get_note_off_rel_ts() const override { return 0.0; }
};

class PortInterfaceStub : public virtual PortInterface, public EvtTrackParamListInterfaceStub {
protected:
  std::int32_t do_get_id() const override { return _id; }
  kiv::smev::ParamScope do_get_scope() const override { return kiv::smev::ParamScope(); }
  int do_get_element() const override { return _ret; }
};

class PluginInterfaceStub : public virtual PluginInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  std::string do_get_unique_id() const override { return std::string(); }
  const PluginPatListInterface &do_use_pat_list() const override { throw std::logic_error("unused"); }
  PluginPatListInterface &do_use_pat_list() override { throw std::logic_error("unused"); }
  int do_describe(std::vector<unsigned char> &) const override { return _ret; }
  int do_get_vendor_specific_data(void *&) const override { return _ret; }
  int do_get_call_context(void *, long, long) const override { return _ret; }
  int do_turn_on() override { return _ret; }
  int do_turn_off() override { return _ret; }
  bool do_is_turned_on() const override { return false; }
  int do_save_state(std::vector<unsigned char> &, const kiv::smev::Plugin::StateNode *&) override { return _ret; }
  int do_load_state(const kiv::smev::Plugin::StateNode *) override { return _ret; }
  int do_negotiate_pin_conf(PluginAudioConf &, int &, int &, bool &, bool &) const override { return _ret; }
  int do_set_pin_conf(const PluginAudioConf &, int, int) override { return _ret; }
  int do_get_pin_conf(PluginAudioConf &, int &, int &) const override { return _ret; }
  int do_get_pin_name(int, kiv::smev::PinDir, std::string &, bool &) const override { return _ret; }
  int do_set_audio_quality(double) override { return _ret; }
  double do_get_audio_quality() const override { return 0.0; }
  int do_set_mute(bool) override { return _ret; }
  bool do_get_mute() const override { return false; }
  int do_conv_param_nat_to_norm(kiv::smev::ParamScope, int, double, double &) const override { return _ret; }
  int do_conv_param_norm_to_nat(kiv::smev::ParamScope, int, double, double &) const override { return _ret; }
  int do_conv_param_to_str(kiv::smev::ParamScope, int, double, std::string &, long) const override { return _ret; }
  int do_conv_param_from_str(kiv::smev::ParamScope, int, const std::string &, double &) const override { return _ret; }
  int do_edit_param(kiv::smev::ParamScope, int, int, bool) override { return _ret; }
  int do_set_param_val(kiv::smev::ParamScope, int, int, double) override { return _ret; }
  int do_setup_midi_port(int, int, int, int, int) override { return _ret; }
  int do_remove_midi_port(int) override { return _ret; }
  int do_set_midi_filter_conv(const MidiFilterConv *) override { return _ret; }
  int do_set_midi_filter_trans(const MidiFilterTrans *) override { return _ret; }
  int do_prepare_audio_rec(kiv::mem::SharedPtr<RecAudioInterface> &, int, const char *, kiv::mesk::SplFileFmt, kiv::mesk::SplFileBitFmt) override { return _ret; }
  int do_prepare_midi_rec(kiv::mem::SharedPtr<RecScoreInterface> &) override { return _ret; }
  int do_prepare_autom_rec(kiv::mem::SharedPtr<RecScoreInterface> &) override { return _ret; }
  int do_send_smev_event(const kiv::smev::PluginDsp::Event &) override { return _ret; }
  int do_send_smev_event_list(const kiv::smev::PluginDsp::Event *, int) override { return _ret; }
  int do_add_viewctrl(std::int32_t &, const std::string &, ViewCtrlCbInterface *) override { return _ret; }
  int do_remove_viewctrl(std::int32_t) override { return _ret; }
  int do_get_nbr_viewctrl() const override { return _ret; }
  std::int32_t do_get_viewctrl_id(int) const override { return std::int32_t(); }
  const ViewCtrlInterface &do_use_viewctrl(std::int32_t) const override { throw std::logic_error("unused"); }
  ViewCtrlInterface &do_use_viewctrl(std::int32_t) override { throw std::logic_error("unused"); }
};

class ViewCtrlInterfaceStub : public virtual ViewCtrlInterface {
public:
  int _ret = Err_EXCEPTION;
  std::int32_t _id = 7;

protected:
  std::int32_t do_get_id() const override { return _id; }
  std::string do_get_unique_id() const override { return std::string(); }
  int do_describe(std::vector<unsigned char> &) const override { return _ret; }
  int do_get_vendor_specific_data(void *&) const override { return _ret; }
  int do_get_call_context(void *, long, long) const override { return _ret; }
  int do_save_state(std::vector<unsigned char> &, const kiv::smev::Plugin::StateNode *&) override { return _ret; }
  int do_load_state(const kiv::smev::Plugin::StateNode *) override { return _ret; }
  int do_open_gui(void *, const char *) override { return _ret; }
  int do_close_gui() override { return _ret; }
  int do_get_gui_size(long &, long &) const override { return _ret; }
  int do_negotiate_gui_size(long &, long &, bool) override { return _ret; }
};

} // namespace kiv::lurn::test
