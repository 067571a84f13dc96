#include "kiv/tessor/genlib/swirlo/SwirloDsp.h"
#include "kiv/tessor/genlib/ParamTick.h"

#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/gesk/ParamMapPseudoLog.h"
#include "kiv/gesk/ParamTplEnum.h"
#include "kiv/gesk/ParamTplInt.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplLog.h"
#include "kiv/gesk/ParamTplMapped.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"
#include "kiv/tessor/genlib/ParamMapFdbkBipolar.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::swirlo {

namespace {

using Desc = kiv::mem::SharedPtr<kiv::gesk::ParamDescInterface>;
using Preset = kiv::gesk::ParamHelperDispNum::Preset;

} // namespace

SwirloDsp::SwirloDsp() : _dly_read_buf(SCRATCH_LEN, 0.0f), _render_buf(SCRATCH_LEN, 0.0f) {
  _master_flag.set();
  for (auto &flag : _group_flag_arr) {
    flag.set();
    flag.add_observer(_master_flag);
  }

  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);

  adder.add_param(Desc(new kiv::gesk::ParamTplLog(1.0 / 64, 256, "S\nSpd\nSpeed", "beats", 0, "%1%")), Param_SPEED,
                  0.5);
  auto *dly_ptr = new kiv::gesk::ParamTplLog(0.0004, 0.04, "D\nDly\nDelay", "ms", 0, "%1m5rp2vf%");
  dly_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_MILLI);
  adder.add_param(Desc(dly_ptr), Param_DELAY, 0.5);
  auto *dpt_ptr = new kiv::gesk::ParamTplMapped<kiv::gesk::ParamMapPseudoLog>(
      0, 0.02, "D\nDpt\nDepth", "ms", Preset::Preset_FLOAT_MILLI, 0, "%1m5rp2vf%");
  dpt_ptr->use_mapper().set_scale(0.02);
  dpt_ptr->use_mapper().set_curve(std::log(20.0));
  adder.add_param(Desc(dpt_ptr), Param_DEPTH, 0.5);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Sine\nTriangle\nRamp up\nRamp down\nRandom",
                                                   "T\nWf.T\nWaveform type", "", 0, "%1%")),
                  Param_WF_TYPE, 0);
  auto *shape_ptr = new kiv::gesk::ParamTplLin(-1, 1, "S\nWf.S\nWaveform shape", "", 0, "%1m6rp1vf+%");
  shape_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_PERCENT);
  adder.add_param(Desc(shape_ptr), Param_WF_SHAPE, 0);
  adder.add_param(Desc(new kiv::gesk::ParamTplInt(1, SwirloChn::MAX_NBR_VOICES, "#\nVc#\nNumber of voices", "", 0,
                                                  "%1%")),
                  Param_NBR_VOICES, 1);
  auto *fdbk_ptr = new kiv::gesk::ParamTplMapped<ParamMapFdbkBipolar>(
      -ParamMapFdbkBipolar::NAT_MAX, ParamMapFdbkBipolar::NAT_MAX, "F\nFdbk\nFeedback", "%",
      Preset::Preset_FLOAT_PERCENT, 0, "%1m6rp1vf+%");
  adder.add_param(Desc(fdbk_ptr), Param_FEEDBACK, 0.5);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Slave\nFree", "C\nT.Ct\nTempo control", "", 0, "%1%")),
                  Param_TEMPO_CTRL, 0);
  auto *phase_ptr = new kiv::gesk::ParamTplLin(0, 1, "P\nPh.S\nPhase set", "deg", 0, "%1m5rp1vf%");
  phase_ptr->set_dir(kiv::smev::PluginDsp::ParamDir_IN);
  phase_ptr->use_disp_num().set_scale(360);
  adder.add_param(Desc(phase_ptr), Param_PHASE_SET, 0);

  const Group group_of[Param_NBR_ELT] = {Group_SPEED,    Group_DELAY,  Group_DEPTH, Group_WF_TYPE, Group_WF_SHAPE,
                                         Group_VOICES,   Group_DEPTH,  Group_SPEED, Group_PHASE};
  for (int index = 0; index < Param_NBR_ELT; ++index) {
    adder.set_obs(index, _group_flag_arr[std::size_t(group_of[index])], index);
  }
}

double SwirloDsp::nat(int index) const {
  double val = 0;
  _param_desc_list.use_desc(index).conv_norm_to_nat(_param_val_list.use_param(index).get_val(), val);
  return val;
}

long SwirloDsp::nearest(int index) const { return long(std::floor(_param_val_list.use_param(index).get_val() + 0.5)); }

void SwirloDsp::set_sample_freq(double fs) {
  if (!(fs > 0)) {
    return;
  }
  _fs = fs;
  for (ChnSPtr &chn : _chn_arr) {
    chn->set_sample_freq(fs);
  }
  update_param(true);
}

void SwirloDsp::set_tempo(double bpm) {
  // A tempo of 0 or less stops nothing: the sweep keeps its last period.
  if (!(bpm > 0) || !std::isfinite(bpm)) {
    return;
  }
  _tempo = bpm;
  update_lfo_period();
}

int SwirloDsp::set_nbr_chn(int nbr_chn_in, int nbr_chn_out) {
  try {
    nbr_chn_out = std::max(nbr_chn_out, 1);
    std::vector<ChnSPtr> chn_arr;
    const double step = (nbr_chn_out > 1) ? 0.25 / double(nbr_chn_out - 1) : 0.0;
    for (int i = 0; i < nbr_chn_out; ++i) {
      ChnSPtr chn(new SwirloChn(_interp, _dly_read_buf.data(), SCRATCH_LEN, _render_buf.data(), SCRATCH_LEN));
      chn->set_sample_freq(_fs);
      chn->set_rel_phase(i * step);
      chn_arr.push_back(chn);
    }
    _chn_arr.swap(chn_arr);
    _nbr_chn_in = nbr_chn_in;
    _nbr_chn_out = nbr_chn_out;
    _rel_phase_step = step;
  } catch (...) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "set_nbr_chn(): exception");
    return kiv::smev::Err_EXCEPTION;
  }
  update_param(true);
  for (ChnSPtr &chn : _chn_arr) {
    chn->clear_buffers();
  }
  return 0;
}

void SwirloDsp::update_lfo_period() {
  const double speed = nat(Param_SPEED);
  _period = (nearest(Param_TEMPO_CTRL) == 0) ? speed * 60 / _tempo : speed;
  for (ChnSPtr &chn : _chn_arr) {
    chn->set_period(_period);
  }
}

void SwirloDsp::update_param(bool force_flag) {
  auto take = [this, force_flag](Group group) {
    const bool set_flag = _group_flag_arr[std::size_t(group)].get_state();
    _group_flag_arr[std::size_t(group)].reset();
    return force_flag || set_flag;
  };
  if (take(Group_SPEED)) {
    update_lfo_period();
  }
  if (take(Group_DELAY)) {
    const double dly = nat(Param_DELAY);
    for (ChnSPtr &chn : _chn_arr) {
      chn->set_delay(dly);
    }
  }
  if (take(Group_DEPTH)) {
    const double depth = nat(Param_DEPTH);
    _feedback = nat(Param_FEEDBACK);
    for (ChnSPtr &chn : _chn_arr) {
      chn->set_depth(depth);
      chn->set_feedback(_feedback);
    }
  }
  if (take(Group_WF_TYPE)) {
    const auto type = SwirloWfType(std::clamp(nearest(Param_WF_TYPE), 0L, long(SwirloWfType_NBR_ELT) - 1));
    for (ChnSPtr &chn : _chn_arr) {
      chn->set_wf_type(type);
    }
  }
  if (take(Group_WF_SHAPE)) {
    const double shape = std::clamp(_param_val_list.use_param(Param_WF_SHAPE).get_val(), -1.0, 1.0);
    for (ChnSPtr &chn : _chn_arr) {
      chn->set_wf_shape(shape);
    }
  }
  if (take(Group_VOICES)) {
    const int nbr = int(std::clamp(nearest(Param_NBR_VOICES), 1L, long(SwirloChn::MAX_NBR_VOICES)));
    for (ChnSPtr &chn : _chn_arr) {
      chn->set_nbr_voices(nbr);
    }
  }
  if (take(Group_PHASE)) {
    _phase_set = std::clamp(_param_val_list.use_param(Param_PHASE_SET).get_val(), 0.0, MAX_PHASE);
    for (ChnSPtr &chn : _chn_arr) {
      chn->resync(_phase_set);
    }
  }
}

void SwirloDsp::tick_param(long nbr_spl) {
  tick_params(_param_val_list, 0, Param_NBR_ELT, nbr_spl);
}

void SwirloDsp::clear_buffers() {
  _param_val_list.clear_buffers();
  update_param(true);
  _master_flag.reset();
  for (auto &flag : _group_flag_arr) {
    flag.reset();
  }
  for (ChnSPtr &chn : _chn_arr) {
    chn->clear_buffers();
  }
}

void SwirloDsp::process_block(bool proc_flag, float *const dst_arr[], const float *const src_arr[], long beg,
                              long end) {
  long pos = beg;
  while (pos < end) {
    long len = end - pos;
    if (_master_flag.get_state()) {
      _master_flag.reset();
      len = std::min(len, UPDATE_RESOL);
      update_param(false);
      tick_param(len);
    }
    if (proc_flag) {
      for (std::size_t i = 0; i < _chn_arr.size(); ++i) {
        _chn_arr[i]->process_block(dst_arr[i] + pos, src_arr[i] + pos, len);
      }
    }
    pos += len;
  }
}

} // namespace kiv::tessor::genlib::swirlo
