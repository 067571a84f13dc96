#include "TestOwner.h"

#include <stdexcept>

namespace kiv::fesk::test {

namespace {

// Room for the largest block any test asks for.
constexpr long BUF_LEN = 8192;

} // namespace

TestOwner::TestOwner(std::vector<int> in_chn_list, std::vector<int> out_chn_list, long max_buf_size)
    : _max_buf_size(max_buf_size), _block_len_arr(MAX_NBR_REC, 0), _played_index_arr(MAX_NBR_REC, 0) {
  for (int nbr_chn : in_chn_list) {
    _in_buf.emplace_back(std::size_t(nbr_chn), std::vector<float>(BUF_LEN, 0.0f));
  }
  for (int nbr_chn : out_chn_list) {
    _out_buf.emplace_back(std::size_t(nbr_chn), std::vector<float>(BUF_LEN, 0.0f));
  }
}

void TestOwner::fill_set(PinSetData &set, std::vector<PinBuf> &buf_list) {
  set.clear();
  set.reserve(int(buf_list.size()));
  for (PinBuf &pin_buf : buf_list) {
    kiv::dsp::AudioDataMultiChn data(int(pin_buf.size()));
    for (std::size_t chn = 0; chn < pin_buf.size(); ++chn) {
      data.set_chn(int(chn), pin_buf[chn].data());
    }
    set.add_pin(data);
  }
}

int TestOwner::do_setup_pins(PinSetData &in, PinSetData &out, long &max_buf_size, float) {
  if (_throw_setup_flag) {
    throw std::runtime_error("setup refused");
  }
  fill_set(in, _in_buf);
  fill_set(out, _out_buf);
  max_buf_size = _max_buf_size;
  return _setup_result;
}

bool TestOwner::do_setup_pins_rt() {
  if (_throw_setup_rt_flag) {
    throw std::runtime_error("rt setup refused");
  }
  return _resetup_flag.exchange(false);
}

void TestOwner::do_process(long nbr_spl) {
  if (_process_fn) {
    _process_fn(*this, nbr_spl);
  }
  const int pos = _nbr_blocks.load();
  if (pos < MAX_NBR_REC) {
    _block_len_arr[std::size_t(pos)] = nbr_spl;
    _played_index_arr[std::size_t(pos)] =
        (_core_ptr != nullptr) ? _core_ptr->get_currently_played_sample_index() : -1;
    _nbr_blocks.store(pos + 1);
  }
}

} // namespace kiv::fesk::test
