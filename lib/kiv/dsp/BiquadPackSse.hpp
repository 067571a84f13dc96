#pragma once

#include "kiv/dsp/BasicMixingFpu.h"
#include "kiv/dsp/BasicMixingSse.h"

#include <algorithm>
#include <cstring>

namespace kiv::dsp {

template <class VD, class VS>
BiquadPackSse<VD, VS>::BiquadPackSse() : _tmp_buf(4 * 256) {}

template <class VD, class VS>
typename BiquadPackSse<VD, VS>::ProcConf BiquadPackSse<VD, VS>::compute_proc_conf(int nbr_stages, int nbr_chn) {
  if (nbr_chn == 2 && nbr_stages == 2) {
    return ProcConf_2X2;
  }
  if (nbr_chn == 2 && nbr_stages == 3) {
    return ProcConf_SERIAL;
  }
  if (nbr_chn % 4 == 0 || nbr_stages == 1 || (nbr_chn != 1 && nbr_stages % 4 != 0)) {
    return ProcConf_PARALLEL;
  }
  return ProcConf_SERIAL;
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::compute_config_info(ProcConf &conf, int &group_size, int &nbr_packs, int nbr_stages,
                                                int nbr_chn) {
  conf = compute_proc_conf(nbr_stages, nbr_chn);
  switch (conf) {
  case ProcConf_2X2:
    group_size = 1;
    nbr_packs = 1;
    break;
  case ProcConf_SERIAL:
    group_size = (nbr_stages + 3) / 4;
    nbr_packs = nbr_chn * group_size;
    break;
  default:
    group_size = nbr_stages;
    nbr_packs = nbr_stages * ((nbr_chn + 3) / 4);
    break;
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::find_biq(int &pack, int &lane, int stage, int chn) const {
  switch (_proc_conf) {
  case ProcConf_2X2:
    pack = 0;
    lane = chn + 2 * stage;
    break;
  case ProcConf_SERIAL:
    pack = chn * _group_size + stage / 4;
    lane = stage % 4;
    break;
  default:
    pack = stage + (chn / 4) * _group_size;
    lane = chn % 4;
    break;
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::reserve(int nbr_stages, int nbr_chn) {
  nbr_stages = std::max(nbr_stages, 0);
  nbr_chn = std::max(nbr_chn, 0);
  const long nbr_info = long(nbr_stages) * nbr_chn;
  if (nbr_info > _biq_info_list.size()) {
    _biq_info_list.resize_loss(nbr_info);
  }
  const long nbr_packs =
      std::max(long(nbr_chn) * ((nbr_stages + 3) / 4), long(nbr_stages) * ((nbr_chn + 3) / 4));
  const long old_len = _pack_list.size();
  if (nbr_packs > old_len) {
    // Keeps the units in use; the new ones are cleared identities.
    _pack_list.copy_array(_pack_list.data(), old_len, nbr_packs);
    for (long i = old_len; i < nbr_packs; ++i) {
      _pack_list[i].set_ramp_time(int(_ramp_len));
    }
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::set_config_internal(int nbr_stages, int nbr_chn) {
  nbr_stages = std::max(nbr_stages, 0);
  nbr_chn = std::max(nbr_chn, 0);
  reserve(nbr_stages, nbr_chn);
  _nbr_stages = nbr_stages;
  _nbr_chn = nbr_chn;
  compute_config_info(_proc_conf, _group_size, _nbr_packs, nbr_stages, nbr_chn);
  if (nbr_stages == 0 || nbr_chn == 0) {
    _nbr_packs = 0;
  }
  for (long i = 0; i < _pack_list.size(); ++i) {
    _pack_list[i].neutralise();
    _pack_list[i].clear_buffers();
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::set_config(int nbr_stages, int nbr_chn) {
  set_config_internal(nbr_stages, nbr_chn);
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::save_info() {
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    for (int stage = 0; stage < _nbr_stages; ++stage) {
      int pack = 0;
      int lane = 0;
      find_biq(pack, lane, stage, chn);
      BiqInfo &info = _biq_info_list[long(stage) * _nbr_chn + chn];
      _pack_list[pack].get_z_eq_one_target(lane, info._b, info._a);
      _pack_list[pack].get_state_one(lane, info._mem_x, info._mem_y);
    }
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::load_info(int nbr_stages_old, int nbr_chn_old) {
  const int nbr_stages = std::min(nbr_stages_old, _nbr_stages);
  const int nbr_chn = std::min(nbr_chn_old, _nbr_chn);
  for (int chn = 0; chn < nbr_chn; ++chn) {
    for (int stage = 0; stage < nbr_stages; ++stage) {
      int pack = 0;
      int lane = 0;
      find_biq(pack, lane, stage, chn);
      const BiqInfo &info = _biq_info_list[long(stage) * nbr_chn_old + chn];
      _pack_list[pack].set_z_eq_one(lane, info._b, info._a, false);
      _pack_list[pack].set_state_one(lane, info._mem_x, info._mem_y);
    }
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::adapt_config(int nbr_stages, int nbr_chn) {
  nbr_stages = std::max(nbr_stages, 0);
  nbr_chn = std::max(nbr_chn, 0);
  if (nbr_stages == _nbr_stages && nbr_chn == _nbr_chn) {
    return;
  }
  // Room for both layouts first: growing later would drop the saved biquads.
  reserve(std::max(nbr_stages, _nbr_stages), std::max(nbr_chn, _nbr_chn));
  const int nbr_stages_old = _nbr_stages;
  const int nbr_chn_old = _nbr_chn;
  save_info();
  set_config_internal(nbr_stages, nbr_chn);
  load_info(nbr_stages_old, nbr_chn_old);
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::set_buf_len(long nbr_spl) {
  nbr_spl = std::max(nbr_spl, 1L);
  _tmp_buf.resize_loss(4 * nbr_spl);
  _buf_len = nbr_spl;
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::set_ramp_time(long nbr_spl) {
  nbr_spl = std::max(nbr_spl, 1L);
  if (nbr_spl == _ramp_len) {
    return;
  }
  _ramp_len = nbr_spl;
  for (long i = 0; i < _pack_list.size(); ++i) {
    _pack_list[i].set_ramp_time(int(nbr_spl));
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::set_biquad(int stage, int chn, const float b[3], const float a[3], bool ramp_flag) {
  if (stage < 0 || stage >= _nbr_stages || chn < 0 || chn >= _nbr_chn) {
    return;
  }
  int pack = 0;
  int lane = 0;
  find_biq(pack, lane, stage, chn);
  _pack_list[pack].set_z_eq_one(lane, b, a, ramp_flag);
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::get_biquad(int stage, int chn, float b[3], float a[3]) const {
  int pack = 0;
  int lane = 0;
  find_biq(pack, lane, stage, chn);
  _pack_list[pack].get_z_eq_one(lane, b, a);
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::clear_buffers() {
  for (long i = 0; i < _pack_list.size(); ++i) {
    _pack_list[i].clear_buffers();
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::clear_buffers_one(int stage, int chn) {
  if (stage < 0 || stage >= _nbr_stages || chn < 0 || chn >= _nbr_chn) {
    return;
  }
  int pack = 0;
  int lane = 0;
  find_biq(pack, lane, stage, chn);
  _pack_list[pack].clear_buffers_one(lane);
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg,
                                          long pos_end) {
  if (pos_end <= pos_beg || _nbr_chn <= 0) {
    return;
  }
  if (_nbr_packs == 0) {
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      if (dst_arr[chn] != src_arr[chn]) {
        std::memmove(dst_arr[chn] + pos_beg, src_arr[chn] + pos_beg, size_t(pos_end - pos_beg) * sizeof(float));
      }
    }
    return;
  }
  switch (_proc_conf) {
  case ProcConf_2X2: process_2x2(dst_arr, src_arr, pos_beg, pos_end); break;
  case ProcConf_SERIAL: process_serial(dst_arr, src_arr, pos_beg, pos_end); break;
  default: process_parallel(dst_arr, src_arr, pos_beg, pos_end); break;
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::process_parallel(float *const dst_arr[], const float *const src_arr[], long pos_beg,
                                             long pos_end) {
  float *const buf = _tmp_buf.data();
  for (int chn_beg = 0; chn_beg < _nbr_chn; chn_beg += 4) {
    const int nbr_grp_chn = std::min(_nbr_chn - chn_beg, 4);
    Biquad4SseMorph *const grp_ptr = _pack_list.data() + (chn_beg / 4) * _group_size;
    for (long pos = pos_beg; pos < pos_end; pos += _buf_len) {
      const long len = std::min(_buf_len, pos_end - pos);
      if (nbr_grp_chn == 4) {
        BasicMixingSse<Vect128MemOpAlign, VS>::copy_4_4i(buf, src_arr[chn_beg] + pos, src_arr[chn_beg + 1] + pos,
                                                         src_arr[chn_beg + 2] + pos, src_arr[chn_beg + 3] + pos,
                                                         len);
      } else {
        for (int k = 0; k < nbr_grp_chn; ++k) {
          BasicMixingFpu::copy_1_ni1(buf + k, src_arr[chn_beg + k] + pos, int32_t(len), 4);
        }
      }
      for (int stage = 0; stage < _group_size; ++stage) {
        grp_ptr[stage].process_block_parallel(buf, buf, len);
      }
      if (nbr_grp_chn == 4) {
        BasicMixingSse<VD, Vect128MemOpAlign>::copy_4i_4(dst_arr[chn_beg] + pos, dst_arr[chn_beg + 1] + pos,
                                                         dst_arr[chn_beg + 2] + pos, dst_arr[chn_beg + 3] + pos, buf,
                                                         len);
      } else {
        for (int k = 0; k < nbr_grp_chn; ++k) {
          BasicMixingFpu::copy_ni1_1(dst_arr[chn_beg + k] + pos, buf + k, int32_t(len), 4);
        }
      }
    }
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::process_serial(float *const dst_arr[], const float *const src_arr[], long pos_beg,
                                           long pos_end) {
  const long len = pos_end - pos_beg;
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    Biquad4SseMorph *const grp_ptr = _pack_list.data() + chn * _group_size;
    float *const dst = dst_arr[chn] + pos_beg;
    grp_ptr[0].process_block_serial_immediate(dst, src_arr[chn] + pos_beg, len);
    for (int p = 1; p < _group_size; ++p) {
      grp_ptr[p].process_block_serial_immediate(dst, dst, len);
    }
  }
}

template <class VD, class VS>
void BiquadPackSse<VD, VS>::process_2x2(float *const dst_arr[], const float *const src_arr[], long pos_beg,
                                        long pos_end) {
  float *const buf = _tmp_buf.data();
  // The scratch holds 4 × _buf_len floats: pairs for twice as many samples.
  const long piece = _buf_len * 2;
  for (long pos = pos_beg; pos < pos_end; pos += piece) {
    const long len = std::min(piece, pos_end - pos);
    BasicMixingFpu::copy_2_2i(buf, src_arr[0] + pos, src_arr[1] + pos, int32_t(len));
    _pack_list[0].process_block_2x2_immediate(buf, buf, len);
    BasicMixingFpu::copy_2i_2(dst_arr[0] + pos, dst_arr[1] + pos, buf, int32_t(len));
  }
}

} // namespace kiv::dsp
