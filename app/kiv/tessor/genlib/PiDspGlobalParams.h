#pragma once

#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/gesk/SimplePluginDspBase.h"
#include "kiv/smev/Err.h"

#include <cstdint>

namespace kiv::tessor::genlib {

// Adapters whose parameters are all global: values are the DSP's targets,
// conversions and texts its descriptions', the state its parameter chunk.
// DERIVED gives use_param_dsp() and use_param_chunk(); another scope than
// the global one answers ERR_SCOPE.
template <typename DERIVED, int ERR_SCOPE = kiv::smev::Err_OUT_OF_RANGE>
class PiDspGlobalParams : public kiv::gesk::SimplePluginDspBase {
public:
  using kiv::gesk::SimplePluginDspBase::SimplePluginDspBase;

protected:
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
