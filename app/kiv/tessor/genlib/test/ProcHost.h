#pragma once

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/PluginDsp.h"

#include <cstdint>
#include <vector>

namespace kiv::tessor::genlib::test {

// The buffers of one block: pins of a few channels each way, the input
// zero and the output 9 until written.
struct PinBufs {
  PinBufs(int nbr_pin, int nbr_chn, int nbr_spl);

  // Deterministic noise in -1..1 on every input channel.
  void fill_noise(std::uint32_t seed);
  void fill_in(float val);
  std::vector<float> &in(int pin, int chn) { return _in[std::size_t(pin * _nbr_chn + chn)]; }
  std::vector<float> &out(int pin, int chn) { return _out[std::size_t(pin * _nbr_chn + chn)]; }

  int _nbr_chn;
  int _nbr_spl;
  std::vector<std::vector<float>> _in;
  std::vector<std::vector<float>> _out;
  std::vector<float *> _in_ptr;
  std::vector<float *> _out_ptr;
  std::vector<kiv::smev::PluginDsp::PinData> _pin_in;
  std::vector<kiv::smev::PluginDsp::PinData> _pin_out;
};

// A host driving one processor of a factory table through real
// communication points: every operation is a command record.
class ProcHost {
public:
  using Event = kiv::smev::PluginDsp::Event;

  ProcHost(const kiv::gesk::SimpleComboEntry table[], const char *plug_id);
  ~ProcHost();
  ProcHost(const ProcHost &) = delete;
  ProcHost &operator=(const ProcHost &) = delete;

  int send(int cmd, void *arg);
  // Sets nbr_pin pins of nbr_chn channels each way, the rate, and activates;
  // the first failing result, else 0.
  int start(double fs, int nbr_pin, int nbr_chn);
  int process(PinBufs &bufs, const std::vector<Event> &evt_list = {});
  // The processor's conversion of a natural value to the public one.
  double nat_to_norm(int index, double nat);

  int set_block_len(int max_nbr_spl);

  static Event make_param_evt(int timestamp, int index, double val, int duration = 0, int scope = 0);

  int _ret = -99; // the instantiation's result
  // Every event the processor sent with SEND_EVENTS_SYNC, in order.
  std::vector<Event> _sent_evt_list;
  kiv::pibase::BidirComPoint _factory_point{};
  kiv::pibase::BidirComPoint _point{};

private:
  kiv::gesk::SimpleFactoryBase _factory;
  std::vector<Event> _evt_arr;
  std::vector<const Event *> _evt_ptr_arr;
};

} // namespace kiv::tessor::genlib::test
