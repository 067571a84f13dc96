#pragma once

#include "kiv/gesk/SimpleFactoryBase.h"
#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginDsp.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kiv::tessor::genlib::gain::test {

// One block of audio the host owns: per channel an input and an output
// buffer of nbr_spl samples.
struct AudioBufs {
  AudioBufs(int nbr_chn, int nbr_spl);

  void fill_in(float val);
  // Deterministic noise in -1..1.
  void fill_in_noise(std::uint32_t seed);
  void fill_out(float val);

  int _nbr_spl;
  std::vector<std::vector<float>> _in;
  std::vector<std::vector<float>> _out;
  std::vector<float *> _in_ptr;
  std::vector<float *> _out_ptr;
};

// A host driving gain processors through real communication points only:
// the library's factory instantiates them, every operation is a command
// record, and the host answers the processor's calls with a plain function.
class GainHost {
public:
  using Event = kiv::smev::PluginDsp::Event;

  static constexpr const char *GAIN_ID = "Kiv#Gain";

  GainHost();
  ~GainHost();
  GainHost(const GainHost &) = delete;
  GainHost &operator=(const GainHost &) = delete;

  // INSTANTIATE through the factory; result of the command.
  int instantiate();
  // Negotiates and sets one pin of nbr_chn channels each way, sets the rate
  // and activates; the first failing result, else 0.
  int start(double sample_freq, int nbr_chn);
  int send(int cmd, void *arg);

  int negotiate(int nbr_chn, int &result, int &nbr_chn_back);
  int set_pin_conf(int nbr_chn);
  int set_sample_freq(double fs);
  int activate();
  // The processor's conversion of a natural gain to its public value.
  double nat_to_norm(double nat);
  int get_param_val(double &val, int scope = 0, int index = 0);

  // One PROCESS command over bufs; the events are copied to the host's
  // array. out_activity is the output pin's flag on entry and on return.
  int process(AudioBufs &bufs, const std::vector<Event> &evt_list, int in_activity, int &out_activity);
  int process(AudioBufs &bufs, const std::vector<Event> &evt_list = {});

  // SAVE_STATE into chunk (the host's block); head is the list's start.
  int save_state(std::vector<std::uint8_t> &chunk, kiv::smev::Plugin::StateNode *&head, std::int64_t &size);
  int load_state(const kiv::smev::Plugin::StateNode *head);

  static Event make_param_evt(int timestamp, double val_beg, double val_end, int duration = 0, int scope = 0,
                              int index = 0);

  kiv::pibase::BidirComPoint _factory_point{};
  kiv::pibase::BidirComPoint _point{};
  int _nbr_host_calls = 0;

private:
  std::unique_ptr<kiv::gesk::SimpleFactoryBase> _factory_uptr;
  bool _alive_flag = false;
  // Kept between blocks like a host's own arrays.
  std::vector<Event> _evt_arr;
  std::vector<const Event *> _evt_ptr_arr;
};

} // namespace kiv::tessor::genlib::gain::test
