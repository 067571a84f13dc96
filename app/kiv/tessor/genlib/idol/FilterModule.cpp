#include "kiv/tessor/genlib/idol/FilterModule.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::idol {

FilterModule::FilterModule() : _buf_tmp(FilterBreedInterface::SCRATCH_LEN) {
  for_each_breed([this](FilterBreedInterface &breed) {
    breed.set_tmp_buf(_buf_tmp.data());
    breed.set_sample_freq(_sample_freq);
    breed.set_nbr_chn(1);
  });
  _cur_filter_ptr = &_fb_moog_classic;
  set_type(IdolType_LP_MOOG);
}

template <class F>
void FilterModule::for_each_breed(F fnc) {
  fnc(_fb_moog_classic);
  fnc(_fb_squeezer);
  fnc(_fb_squeezer_defect);
  fnc(_fb_biquad);
  fnc(_fb_comb);
}

FilterBreedInterface *FilterModule::use_breed(IdolType type) {
  switch (type) {
  case IdolType_LP_MOOG:
    return &_fb_moog_classic;
  case IdolType_LP_SQUEEZER:
    return &_fb_squeezer;
  case IdolType_LP_SQUEEZER_DEFECT:
    return &_fb_squeezer_defect;
  case IdolType_COMB_P:
    _fb_comb.set_flavor(FilterBreedComb::Polarity_POS);
    return &_fb_comb;
  case IdolType_COMB_N:
    _fb_comb.set_flavor(FilterBreedComb::Polarity_NEG);
    return &_fb_comb;
  default:
    break;
  }
  // The biquad types: kind and stage count.
  struct Flavor {
    FilterBreedBiquad::Type type;
    int nbr_stages;
  };
  static constexpr Flavor biquad_arr[] = {
      {FilterBreedBiquad::Type_LP, 1}, {FilterBreedBiquad::Type_LP, 2}, {FilterBreedBiquad::Type_LP, 4},
      {FilterBreedBiquad::Type_HP, 1}, {FilterBreedBiquad::Type_HP, 2}, {FilterBreedBiquad::Type_HP, 4},
      {FilterBreedBiquad::Type_BP, 1}, {FilterBreedBiquad::Type_BP, 2}, {FilterBreedBiquad::Type_BP, 4},
      {FilterBreedBiquad::Type_PK, 1}, {FilterBreedBiquad::Type_PK, 2}, {FilterBreedBiquad::Type_NT, 1},
  };
  if (type >= IdolType_LP_12 && type <= IdolType_NT_6) {
    const Flavor &f = biquad_arr[type - IdolType_LP_12];
    _fb_biquad.set_flavor(f.type, f.nbr_stages);
    return &_fb_biquad;
  }
  return nullptr;
}

void FilterModule::set_nbr_chn(int nbr_chn) {
  nbr_chn = std::max(nbr_chn, 0);
  for_each_breed([nbr_chn](FilterBreedInterface &breed) { breed.set_nbr_chn(nbr_chn); });
  _nbr_chn = nbr_chn;
}

void FilterModule::set_sample_freq(double fs) {
  if (!(fs > 0) || !std::isfinite(fs)) {
    return;
  }
  for_each_breed([fs](FilterBreedInterface &breed) { breed.set_sample_freq(fs); });
  _sample_freq = fs;
}

void FilterModule::set_type(IdolType type) {
  if (type == _type) {
    return;
  }
  FilterBreedInterface *const breed_ptr = use_breed(type);
  if (breed_ptr != nullptr) {
    _cur_filter_ptr = breed_ptr;
  }
  _cur_filter_ptr->clear_buffers();
  _cur_filter_ptr->set_freq(_freq);
  _cur_filter_ptr->set_reso(_reso);
  _cur_filter_ptr->set_fatness(_fatness);
  _type = type;
}

void FilterModule::set_freq(double freq) {
  _cur_filter_ptr->set_freq(freq);
  _freq = freq;
}

void FilterModule::set_reso(double reso) {
  _cur_filter_ptr->set_reso(reso);
  _reso = reso;
}

void FilterModule::set_fatness(double fatness) {
  _cur_filter_ptr->set_fatness(fatness);
  _fatness = fatness;
}

void FilterModule::process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end) {
  if (_cur_filter_ptr->is_update_needed()) {
    _cur_filter_ptr->update_filter();
  }
  for (long pos = pos_beg; pos < pos_end; pos += FilterBreedInterface::MAX_BLOCK_LEN) {
    const long end = std::min(pos + FilterBreedInterface::MAX_BLOCK_LEN, pos_end);
    _cur_filter_ptr->process_block(dst_arr, src_arr, pos, end);
  }
}

void FilterModule::clear_buffers() { _cur_filter_ptr->clear_buffers(); }

} // namespace kiv::tessor::genlib::idol
