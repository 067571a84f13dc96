#pragma once

namespace kiv::tessor::genlib::idol {

// A family of filters of the filter module. Settings arrive in the units the
// module stores (Hz, resonance 0 to 1); update_filter recomputes what they
// need and runs before processing when is_update_needed says so.
// process_block filters samples pos_beg to pos_end - 1 of every channel,
// destinations and sources possibly the same; the module hands at most
// MAX_BLOCK_LEN samples at a time, so that four times as many fit the
// shared scratch buffer of SCRATCH_LEN floats.
class FilterBreedInterface {
public:
  static constexpr long MAX_BLOCK_LEN = 64;
  static constexpr long SCRATCH_LEN = 256;

  FilterBreedInterface() = default;
  FilterBreedInterface(const FilterBreedInterface &) = delete;
  FilterBreedInterface &operator=(const FilterBreedInterface &) = delete;
  virtual ~FilterBreedInterface() = default;

  void set_tmp_buf(float *buf_ptr) { do_set_tmp_buf(buf_ptr); }
  void set_nbr_chn(int nbr_chn) { do_set_nbr_chn(nbr_chn); }
  void set_sample_freq(double fs) { do_set_sample_freq(fs); }
  void set_freq(double freq) { do_set_freq(freq); }
  void set_reso(double reso) { do_set_reso(reso); }
  void set_fatness(double fatness) { do_set_fatness(fatness); }
  void update_filter() { do_update_filter(); }
  bool is_update_needed() const { return do_is_update_needed(); }
  bool is_using_reso() const { return do_is_using_reso(); }
  bool is_using_fatness() const { return do_is_using_fatness(); }
  void process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end) {
    do_process_block(dst_arr, src_arr, pos_beg, pos_end);
  }
  void clear_buffers() { do_clear_buffers(); }

protected:
  virtual void do_set_tmp_buf(float *buf_ptr) = 0;
  virtual void do_set_nbr_chn(int nbr_chn) = 0;
  virtual void do_set_sample_freq(double fs) = 0;
  virtual void do_set_freq(double freq) = 0;
  virtual void do_set_reso(double reso) = 0;
  virtual void do_set_fatness(double fatness) = 0;
  virtual void do_update_filter() = 0;
  virtual bool do_is_update_needed() const = 0;
  virtual bool do_is_using_reso() const = 0;
  virtual bool do_is_using_fatness() const = 0;
  virtual void do_process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end) = 0;
  virtual void do_clear_buffers() = 0;
};

} // namespace kiv::tessor::genlib::idol
