#include "GainHost.h"

#include "kiv/smev/Component.h"
#include "kiv/smev/Plugin.h"
#include "kiv/smev/PluginFactory.h"
#include "kiv/tessor/genlib/gain/GainPiDsp.h"

namespace kiv::tessor::genlib::gain::test {

namespace {

using kiv::pibase::BidirComPoint;
using kiv::smev::PluginDsp;

void make_gain(BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, const char *unique_id_0) {
  new GainPiDsp(bdcp, factory, unique_id_0);
}

const kiv::gesk::SimpleComboEntry g_table[] = {
    {{&make_gain, GainHost::GAIN_ID}, {nullptr, nullptr}},
    {{nullptr, nullptr}, {nullptr, nullptr}},
};

// What a host answers to the calls of a plug-in it does not otherwise serve.
int answer_as_host(BidirComPoint *com_ptr, int cmd, void * /*arg*/) {
  auto *host = static_cast<GainHost *>(com_ptr->_host_data_ptr);
  ++host->_nbr_host_calls;
  switch (cmd) {
  case kiv::smev::Component::Cmd::REPORT_ERROR:
  case kiv::smev::Plugin::CmdHost::SIGNAL_STATE_CHANGE:
  case kiv::smev::Plugin::CmdHost::SIGNAL_PIN_CONF_CHANGE:
  case PluginDsp::CmdHost::SIGNAL_DISPLAYED_DATA_CHANGE:
    return 0;
  default:
    return -1;
  }
}

} // namespace

AudioBufs::AudioBufs(int nbr_chn, int nbr_spl)
    : _nbr_spl(nbr_spl), _in(std::size_t(nbr_chn), std::vector<float>(std::size_t(nbr_spl), 0.0f)),
      _out(std::size_t(nbr_chn), std::vector<float>(std::size_t(nbr_spl), 0.0f)) {
  for (int chn = 0; chn < nbr_chn; ++chn) {
    _in_ptr.push_back(_in[std::size_t(chn)].data());
    _out_ptr.push_back(_out[std::size_t(chn)].data());
  }
}

void AudioBufs::fill_in(float val) {
  for (auto &buf : _in) {
    std::fill(buf.begin(), buf.end(), val);
  }
}

void AudioBufs::fill_in_noise(std::uint32_t seed) {
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto &buf : _in) {
    for (float &v : buf) {
      x = x * 1664525u + 1013904223u;
      v = float(double(x >> 8) / double(1 << 23) - 1.0);
    }
  }
}

void AudioBufs::fill_out(float val) {
  for (auto &buf : _out) {
    std::fill(buf.begin(), buf.end(), val);
  }
}

GainHost::GainHost() {
  _factory_point._to_host_fnc_ptr = &answer_as_host;
  _factory_point._host_data_ptr = this;
  _point._to_host_fnc_ptr = &answer_as_host;
  _point._host_data_ptr = this;
  _factory_uptr = std::make_unique<kiv::gesk::SimpleFactoryBase>(_factory_point, g_table);
}

GainHost::~GainHost() {
  if (_alive_flag) {
    send(kiv::smev::Component::CmdComp::DESTROY, nullptr);
  }
}

int GainHost::instantiate() {
  kiv::smev::PluginFactory::CmdFact::Instantiate rec{GAIN_ID, &_point, 0};
  const int ret =
      _factory_point._to_plug_fnc_ptr(&_factory_point, kiv::smev::PluginFactory::CmdFact::INSTANTIATE, &rec);
  _alive_flag = (ret == 0);
  return ret;
}

int GainHost::send(int cmd, void *arg) { return _point._to_plug_fnc_ptr(&_point, cmd, arg); }

int GainHost::negotiate(int nbr_chn, int &result, int &nbr_chn_back) {
  int chn_in[1] = {nbr_chn};
  int chn_out[1] = {nbr_chn};
  PluginDsp::CmdPlug::NegotiatePinConf rec{};
  rec.conf.audio.port[0] = {1, 1, chn_in};
  rec.conf.audio.port[1] = {1, 1, chn_out};
  rec.result = -1;
  const int ret = send(PluginDsp::CmdPlug::NEGOTIATE_PIN_CONF, &rec);
  result = rec.result;
  nbr_chn_back = chn_out[0];
  return ret;
}

int GainHost::set_pin_conf(int nbr_chn) {
  int chn[1] = {nbr_chn};
  PluginDsp::CmdPlug::SetPinConf rec{};
  rec.conf.audio.port[0] = {1, 1, chn};
  rec.conf.audio.port[1] = {1, 1, chn};
  return send(PluginDsp::CmdPlug::SET_PIN_CONF, &rec);
}

int GainHost::set_sample_freq(double fs) {
  PluginDsp::CmdPlug::SetSampleFreq rec{fs};
  return send(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rec);
}

int GainHost::activate() { return send(PluginDsp::CmdPlug::ACTIVATE, nullptr); }

int GainHost::start(double sample_freq, int nbr_chn) {
  int ret = _alive_flag ? 0 : instantiate();
  int result = 0;
  int nbr_chn_back = 0;
  if (ret == 0) {
    ret = negotiate(nbr_chn, result, nbr_chn_back);
  }
  if (ret == 0) {
    ret = set_pin_conf(nbr_chn_back);
  }
  if (ret == 0) {
    ret = set_sample_freq(sample_freq);
  }
  if (ret == 0) {
    ret = activate();
  }
  return ret;
}

double GainHost::nat_to_norm(double nat) {
  PluginDsp::CmdPlug::ConvParamNorm rec{nat, -1, {0, 0, 0}};
  send(PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &rec);
  return rec.norm_val;
}

int GainHost::get_param_val(double &val, int scope, int index) {
  PluginDsp::CmdPlug::GetParamVal rec{{scope, 0, index}, val};
  const int ret = send(PluginDsp::CmdPlug::GET_PARAM_VAL, &rec);
  val = rec.val;
  return ret;
}

int GainHost::process(AudioBufs &bufs, const std::vector<Event> &evt_list, int in_activity, int &out_activity) {
  _evt_arr = evt_list;
  _evt_ptr_arr.clear();
  for (const Event &evt : _evt_arr) {
    _evt_ptr_arr.push_back(&evt);
  }
  PluginDsp::PinData pin_in{bufs._in_ptr.data(), in_activity};
  PluginDsp::PinData pin_out{bufs._out_ptr.data(), out_activity};
  PluginDsp::CmdPlug::Process rec{};
  rec.info.port[0].pin_ptr = &pin_in;
  rec.info.port[1].pin_ptr = &pin_out;
  rec.info.evt_list.evt_ptr_arr = _evt_ptr_arr.data();
  rec.info.evt_list.nbr_evt = int(_evt_ptr_arr.size());
  rec.nbr_spl = bufs._nbr_spl;
  const int ret = send(PluginDsp::CmdPlug::PROCESS, &rec);
  out_activity = pin_out.activity;
  return ret;
}

int GainHost::process(AudioBufs &bufs, const std::vector<Event> &evt_list) {
  int out_activity = PluginDsp::BufferActivity_NORMAL;
  return process(bufs, evt_list, PluginDsp::BufferActivity_NORMAL, out_activity);
}

int GainHost::save_state(std::vector<std::uint8_t> &chunk, kiv::smev::Plugin::StateNode *&head, std::int64_t &size) {
  kiv::smev::Plugin::CmdPlug::SaveState rec{chunk.data(), nullptr, std::int64_t(chunk.size())};
  const int ret = send(kiv::smev::Plugin::CmdPlug::SAVE_STATE, &rec);
  head = rec.head_ptr;
  size = rec.max_size;
  return ret;
}

int GainHost::load_state(const kiv::smev::Plugin::StateNode *head) {
  kiv::smev::Plugin::CmdPlug::LoadState rec{head};
  return send(kiv::smev::Plugin::CmdPlug::LOAD_STATE, &rec);
}

GainHost::Event GainHost::make_param_evt(int timestamp, double val_beg, double val_end, int duration, int scope,
                                         int index) {
  Event evt{};
  evt.evt_type = PluginDsp::EventType_PARAM;
  evt.timestamp = timestamp;
  evt.data.param.loc = {scope, 0, index};
  evt.data.param.duration = duration;
  evt.data.param.val_start = val_beg;
  evt.data.param.val_end = val_end;
  return evt;
}

} // namespace kiv::tessor::genlib::gain::test
