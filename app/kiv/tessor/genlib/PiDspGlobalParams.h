#pragma once

#include "kiv/gesk/EventExtractor.h"
#include "kiv/gesk/EvtCompLtTimestamp.h"
#include "kiv/gesk/EvtPredParamGlob.h"
#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/gesk/ProcLoop.h"
#include "kiv/gesk/SimplePluginDspBase.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <algorithm>
#include <cstdint>

namespace kiv::tessor::genlib {

// Adapters whose parameters are all global: values are the DSP's targets,
// conversions and texts its descriptions', the state its parameter chunk.
// DERIVED gives use_param_dsp(), use_param_chunk(), its silence optimiser
// _sil_opt and its proc_spl/proc_evt slices; another scope than the global
// one answers ERR_SCOPE.
template <typename DERIVED, int ERR_SCOPE = kiv::smev::Err_OUT_OF_RANGE>
class PiDspGlobalParams : public kiv::gesk::SimplePluginDspBase {
public:
  using kiv::gesk::SimplePluginDspBase::SimplePluginDspBase;

protected:
  // One block: the events PRED keeps, in time order, between the DSP's
  // slices, inside the silence optimiser's frame.
  template <typename PRED = kiv::gesk::EvtPredParamGlob>
  void process_block_with_events(ProcessInfo &info, long nbr_spl) {
    DERIVED &derived = self();
    derived._sil_opt.process_beg(info, nbr_spl);
    const Event **evt_arr = info.evt_list.evt_ptr_arr;
    const long nbr_evt = kiv::gesk::EventExtractor<PRED>::extract_events(evt_arr, info.evt_list.nbr_evt);
    if (nbr_evt > 1) {
      std::sort(evt_arr, evt_arr + nbr_evt, kiv::gesk::EvtCompLtTimestamp{});
    }
    kiv::gesk::ProcLoop<DERIVED>::process(derived, 0, nbr_spl, evt_arr, 0, nbr_evt, &DERIVED::proc_spl,
                                          &DERIVED::proc_evt);
    derived._sil_opt.process_end();
  }
  // Starts the ramp a parameter event asks for. The index comes from the
  // host: one we do not have is dropped, logged once under the caller's name.
  void start_param_ramp(const Event &evt, const char *caller) {
    const kiv::smev::PluginDsp::EventData::Param &param = evt.data.param;
    kiv::gesk::ParamValList &val_list = self().use_param_dsp().use_param_val_list();
    if (!val_list.is_param_set(param.loc.index)) {
      KIV_LOG_CACHE(kiv::odbg::Debugger::Level_WARNING, "%1%: Parameter %2% ignored.", caller, param.loc.index);
      return;
    }
    val_list.use_param(param.loc.index).start_ramp(param.val_start, param.val_end, param.duration);
  }

  // The value is the target.
  int do_plug_get_param_val(ParamScope scope, int /*element*/, int index, double &val) override {
    const kiv::gesk::ParamValList &val_list = self().use_param_dsp().use_param_val_list();
    if (scope != kiv::smev::ParamScope_GLOBAL) {
      return ERR_SCOPE;
    }
    if (!val_list.is_param_set(index)) {
      return kiv::smev::Err_OUT_OF_RANGE;
    }
    val = val_list.use_param(index).get_target_val();
    return 0;
  }
  int do_plug_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) override {
    if (scope != kiv::smev::ParamScope_GLOBAL) {
      return ERR_SCOPE;
    }
    return self().use_param_dsp().use_param_desc_list().conv_param_norm_to_nat(index, norm, nat);
  }
  int do_plug_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) override {
    if (scope != kiv::smev::ParamScope_GLOBAL) {
      return ERR_SCOPE;
    }
    return self().use_param_dsp().use_param_desc_list().conv_param_nat_to_norm(index, nat, norm);
  }
  int do_plug_conv_param_to_str(ParamScope scope, int index, double val, char *txt, long max_txt_len) override {
    if (scope != kiv::smev::ParamScope_GLOBAL) {
      return ERR_SCOPE;
    }
    return self().use_param_dsp().use_param_desc_list().conv_param_to_str(index, val, txt, max_txt_len);
  }
  int do_plug_conv_param_from_str(ParamScope scope, int index, const char *txt, double &val) override {
    if (scope != kiv::smev::ParamScope_GLOBAL) {
      return ERR_SCOPE;
    }
    return self().use_param_dsp().use_param_desc_list().conv_param_from_str(index, txt, val);
  }
  // No room: both sizes 0.
  int do_plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size) override {
    head_ptr = nullptr;
    const int ret = self().use_param_chunk().save_to_chunk(head_ptr, chunk_ptr, max_size);
    if (ret == kiv::smev::Err_NO_ROOM) {
      max_size = 0;
    }
    return ret;
  }
  int do_plug_load_state(const StateNode *head_ptr) override {
    return self().use_param_chunk().read_from_chunk(head_ptr, false);
  }

private:
  DERIVED &self() { return static_cast<DERIVED &>(*this); }
};

} // namespace kiv::tessor::genlib
