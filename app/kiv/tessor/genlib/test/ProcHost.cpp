#include "ProcHost.h"

#include "kiv/smev/Component.h"
#include "kiv/smev/PluginFactory.h"

#include <algorithm>

namespace kiv::tessor::genlib::test {

namespace {

using kiv::smev::PluginDsp;

int answer_as_host(kiv::pibase::BidirComPoint *com_ptr, int cmd, void *arg) {
  auto *host = static_cast<ProcHost *>(com_ptr->_host_data_ptr);
  if (cmd == PluginDsp::CmdHost::SEND_EVENTS_SYNC && host != nullptr && arg != nullptr) {
    const auto &rec = *static_cast<const PluginDsp::CmdHost::SendEventsSync *>(arg);
    for (int i = 0; i < rec.evt_list.nbr_evt; ++i) {
      host->_sent_evt_list.push_back(*rec.evt_list.evt_ptr_arr[i]);
    }
  }
  return 0;
}

} // namespace

PinBufs::PinBufs(int nbr_pin, int nbr_chn, int nbr_spl) : _nbr_chn(nbr_chn), _nbr_spl(nbr_spl) {
  const int nbr_buf = nbr_pin * nbr_chn;
  for (int c = 0; c < nbr_buf; ++c) {
    _in.emplace_back(std::size_t(nbr_spl), 0.0f);
    _out.emplace_back(std::size_t(nbr_spl), 9.0f);
  }
  for (int c = 0; c < nbr_buf; ++c) {
    _in_ptr.push_back(_in[std::size_t(c)].data());
    _out_ptr.push_back(_out[std::size_t(c)].data());
  }
  for (int pin = 0; pin < nbr_pin; ++pin) {
    _pin_in.push_back({&_in_ptr[std::size_t(pin * nbr_chn)], PluginDsp::BufferActivity_NORMAL});
    _pin_out.push_back({&_out_ptr[std::size_t(pin * nbr_chn)], PluginDsp::BufferActivity_NORMAL});
  }
}

void PinBufs::fill_noise(std::uint32_t seed) {
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto &buf : _in) {
    for (float &v : buf) {
      x = x * 1664525u + 1013904223u;
      v = float(double(x >> 8) / double(1 << 23) - 1.0);
    }
  }
}

void PinBufs::fill_in(float val) {
  for (auto &buf : _in) {
    std::fill(buf.begin(), buf.end(), val);
  }
}

ProcHost::ProcHost(const kiv::gesk::SimpleComboEntry table[], const char *plug_id)
    : _factory_point{&answer_as_host, nullptr, this, nullptr}, _point{&answer_as_host, nullptr, this, nullptr},
      _factory(_factory_point, table) {
  kiv::smev::PluginFactory::CmdFact::Instantiate rec{plug_id, &_point, 0};
  _ret = _factory_point._to_plug_fnc_ptr(&_factory_point, kiv::smev::PluginFactory::CmdFact::INSTANTIATE, &rec);
}

ProcHost::~ProcHost() {
  if (_ret == 0) {
    send(kiv::smev::Component::CmdComp::DESTROY, nullptr);
  }
}

int ProcHost::send(int cmd, void *arg) { return _point._to_plug_fnc_ptr(&_point, cmd, arg); }

int ProcHost::start(double fs, int nbr_pin, int nbr_chn) {
  if (_ret != 0) {
    return _ret;
  }
  std::vector<int> chn(std::size_t(nbr_pin), nbr_chn);
  PluginDsp::CmdPlug::SetPinConf conf{};
  conf.conf.audio.port[0] = {nbr_pin, nbr_pin, chn.data()};
  conf.conf.audio.port[1] = {nbr_pin, nbr_pin, chn.data()};
  int ret = send(PluginDsp::CmdPlug::SET_PIN_CONF, &conf);
  if (ret == 0) {
    PluginDsp::CmdPlug::SetSampleFreq rate{fs};
    ret = send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rate);
  }
  if (ret == 0) {
    ret = send(PluginDsp::CmdPlug::ACTIVATE, nullptr);
  }
  return ret;
}

int ProcHost::process(PinBufs &bufs, const std::vector<Event> &evt_list) {
  _evt_arr = evt_list;
  _evt_ptr_arr.clear();
  for (const Event &evt : _evt_arr) {
    _evt_ptr_arr.push_back(&evt);
  }
  PluginDsp::CmdPlug::Process rec{};
  rec.info.port[0].pin_ptr = bufs._pin_in.data();
  rec.info.port[1].pin_ptr = bufs._pin_out.data();
  rec.info.evt_list.evt_ptr_arr = _evt_ptr_arr.data();
  rec.info.evt_list.nbr_evt = int(_evt_ptr_arr.size());
  rec.nbr_spl = bufs._nbr_spl;
  return send(PluginDsp::CmdPlug::PROCESS, &rec);
}

int ProcHost::set_block_len(int max_nbr_spl) {
  PluginDsp::CmdPlug::SetProcessBlockLen rec{1, max_nbr_spl};
  return send(PluginDsp::CmdPlug::SET_PROCESS_BLOCK_LEN, &rec);
}

double ProcHost::nat_to_norm(int index, double nat) {
  PluginDsp::CmdPlug::ConvParamNorm rec{nat, -1, {0, 0, index}};
  send(PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &rec);
  return rec.norm_val;
}

ProcHost::Event ProcHost::make_param_evt(int timestamp, int index, double val, int duration, int scope) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.timestamp = timestamp;
  evt.data.param.loc = {scope, 0, index};
  evt.data.param.duration = duration;
  evt.data.param.val_start = val;
  evt.data.param.val_end = val;
  return evt;
}

} // namespace kiv::tessor::genlib::test
