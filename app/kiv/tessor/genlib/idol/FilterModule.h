#pragma once

#include "kiv/mem/DynArray.h"
#include "kiv/tessor/genlib/idol/FilterBreedBiquad.h"
#include "kiv/tessor/genlib/idol/FilterBreedComb.h"
#include "kiv/tessor/genlib/idol/FilterBreedInterface.h"
#include "kiv/tessor/genlib/idol/FilterBreedMoogClassic.h"
#include "kiv/tessor/genlib/idol/FilterBreedSqueezer.h"
#include "kiv/tessor/genlib/idol/IdolType.h"

namespace kiv::tessor::genlib::idol {

// The filter processor's filter: one object of each breed for its whole
// life, the one of the current type active. Channel count and sample rate go
// to every breed; cutoff, resonance and fatness to the active one, and a
// breed made active again is cleared and given the current ones. Blocks
// reach the breed in slices of at most 64 samples, which keeps the
// oversampling breeds inside the shared scratch buffer.
class FilterModule {
public:
  FilterModule();
  FilterModule(const FilterModule &) = delete;
  FilterModule &operator=(const FilterModule &) = delete;
  virtual ~FilterModule() = default;

  void set_nbr_chn(int nbr_chn);
  void set_sample_freq(double fs);
  // The same type again does nothing; a type with no breed keeps the
  // current breed, clears it and gives it the settings again.
  void set_type(IdolType type);
  void set_freq(double freq);
  void set_reso(double reso);
  void set_fatness(double fatness);
  void process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end);
  // The active breed only.
  void clear_buffers();

  IdolType get_type() const { return _type; }
  bool is_using_reso() const { return _cur_filter_ptr->is_using_reso(); }
  bool is_using_fatness() const { return _cur_filter_ptr->is_using_fatness(); }

private:
  // nullptr for a type outside the table; for a biquad or comb type, also
  // sets that breed's flavour.
  FilterBreedInterface *use_breed(IdolType type);
  template <class F>
  void for_each_breed(F fnc);

  FilterBreedInterface *_cur_filter_ptr = nullptr;
  FilterBreedMoogClassic _fb_moog_classic;
  FilterBreedSqueezer<kiv::dsp::FilterSqueezerOpBypass> _fb_squeezer;
  FilterBreedSqueezer<kiv::dsp::FilterSqueezerOpDefect> _fb_squeezer_defect;
  FilterBreedBiquad _fb_biquad;
  FilterBreedComb _fb_comb;
  kiv::mem::DynArray<float, 16> _buf_tmp;
  int _nbr_chn = 0;
  IdolType _type = IdolType_NBR_ELT;
  double _sample_freq = 44100;
  double _freq = 1000;
  double _reso = 0;
  double _fatness = 1;
};

} // namespace kiv::tessor::genlib::idol
