#pragma once

// An owner of the audio I/O core for the tests: pins of given channel counts
// with buffers it owns, a maximum block length, optional throws, and a record
// of what each block saw, kept in storage reserved beforehand so that the
// stream thread allocates nothing.

#include "kiv/fesk/AudioIOInterface.h"
#include "kiv/fesk/CallbackInterface.h"

#include <atomic>
#include <functional>
#include <vector>

namespace kiv::fesk::test {

class TestOwner : public CallbackInterface {
public:
  static constexpr int MAX_NBR_REC = 4096;

  TestOwner(std::vector<int> in_chn_list, std::vector<int> out_chn_list, long max_buf_size = 2048);

  // Channel chn of pin pin; max_buf_size samples.
  float *use_in(int pin, int chn) { return _in_buf[std::size_t(pin)][std::size_t(chn)].data(); }
  float *use_out(int pin, int chn) { return _out_buf[std::size_t(pin)][std::size_t(chn)].data(); }

  int get_nbr_blocks() const { return _nbr_blocks.load(); }
  long get_block_len(int pos) const { return _block_len_arr[std::size_t(pos)]; }
  double get_played_index(int pos) const { return _played_index_arr[std::size_t(pos)]; }

  // Called by do_process before the block is recorded (stream thread).
  std::function<void(TestOwner &owner, long nbr_spl)> _process_fn;
  AudioIOInterface *_core_ptr = nullptr; // read for the played-sample index
  long _max_buf_size = 2048;
  bool _throw_setup_flag = false;
  bool _throw_setup_rt_flag = false;
  std::atomic<bool> _resetup_flag{false};
  int _setup_result = 0;

protected:
  int do_setup_pins(PinSetData &in, PinSetData &out, long &max_buf_size, float sample_freq) override;
  bool do_setup_pins_rt() override;
  void do_process(long nbr_spl) override;

private:
  using PinBuf = std::vector<std::vector<float>>;

  static void fill_set(PinSetData &set, std::vector<PinBuf> &buf_list);

  std::vector<PinBuf> _in_buf;
  std::vector<PinBuf> _out_buf;
  std::vector<long> _block_len_arr;
  std::vector<double> _played_index_arr;
  std::atomic<int> _nbr_blocks{0};
};

} // namespace kiv::fesk::test
