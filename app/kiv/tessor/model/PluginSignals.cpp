// The plug-in's signals: live notes, the editor window, parameter requests
// and answers, load reports. They reach this program's replicas only;
// payloads are big-endian, written with the binary stream writer.

#include "kiv/tessor/model/Plugin.h"

#include "kiv/util/BinaryStreamOutput.h"

namespace kiv::tessor::model {

namespace {

using BytesSptr = kiv::mem::SharedPtr<std::vector<std::uint8_t>>;

template <class Write> BytesSptr make_payload(Write write) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  write(out);
  return bytes.empty() ? BytesSptr() : BytesSptr(new std::vector<std::uint8_t>(std::move(bytes)));
}

void write_param(kiv::util::BinaryStreamOutput &out, PluginScope scope, std::int32_t index) {
  out.write(static_cast<std::uint8_t>(scope));
  out.write(index);
}

void write_int64s(kiv::util::BinaryStreamOutput &out, const std::vector<std::int64_t> &values) {
  out.write(static_cast<std::int64_t>(values.size()));
  for (const std::int64_t value : values) {
    out.write(value);
  }
}

void write_conv(kiv::util::BinaryStreamOutput &out, const ParamConvInfo &info) {
  out.write(info._val);
  out.write(info._val_str);
}

} // namespace

void Plugin::send(Signal signal, const BytesSptr &data_sptr) const {
  send_signal(static_cast<std::uint32_t>(signal), data_sptr);
}

void Plugin::signal_loaded() { send(Signal_LOADED, BytesSptr()); }
void Plugin::signal_loading_error() { send(Signal_LOADING_ERROR, BytesSptr()); }

void Plugin::signal_wrong_configuration(const std::vector<std::int64_t> &in, const std::vector<std::int64_t> &out) {
  send(Signal_WRONG_CONFIGURATION, make_payload([&](auto &stream) {
         write_int64s(stream, in);
         write_int64s(stream, out);
       }));
}

void Plugin::signal_play_note(std::int32_t note, std::int32_t velocity, std::int32_t channel) {
  if (_played_note_info_set.count(note) != 0) {
    signal_stop_note(note, channel);
  }
  _played_note_info_set.insert(note);
  send(Signal_LIVE_NOTE_ON, make_payload([&](auto &out) {
         out.write(note);
         out.write(velocity);
         out.write(channel);
       }));
}

void Plugin::signal_stop_note(std::int32_t note, std::int32_t channel) {
  if (_played_note_info_set.erase(note) == 0) {
    return;
  }
  send(Signal_LIVE_NOTE_OFF, make_payload([&](auto &out) {
         out.write(note);
         out.write(channel);
       }));
}

void Plugin::signal_open_gui(std::int64_t window) {
  send(Signal_OPEN_GUI, window == 0 ? BytesSptr() : make_payload([window](auto &out) { out.write(window); }));
}

void Plugin::signal_close_gui() { send(Signal_CLOSE_GUI, BytesSptr()); }
void Plugin::signal_state_changed() { send(Signal_STATE_CHANGED, BytesSptr()); }
void Plugin::signal_state_relaxed() { send(Signal_STATE_RELAXED, BytesSptr()); }
void Plugin::signal_params_details_req() { send(Signal_PARAMS_DETAILS_REQ, BytesSptr()); }

void Plugin::signal_param_details_req(PluginScope scope, std::int32_t index) {
  send(Signal_PARAM_DETAILS_REQ, make_payload([&](auto &out) { write_param(out, scope, index); }));
}

void Plugin::signal_tx_set_param_value(PluginScope scope, std::int32_t index, const std::string &text) {
  send(Signal_TX_SET_PARAM_VALUE, make_payload([&](auto &out) {
         write_param(out, scope, index);
         out.write(text);
       }));
}

void Plugin::signal_param_conv_value_req(PluginScope scope, std::int32_t index, double value) {
  signal_param_conv_value_req(scope, index, std::set<double>{value});
}

void Plugin::signal_param_conv_value_req(PluginScope scope, std::int32_t index, const std::set<double> &values) {
  send(Signal_CONV_VALUE_REQ, make_payload([&](auto &out) {
         write_param(out, scope, index);
         out.write(static_cast<std::uint32_t>(values.size()));
         for (const double value : values) {
           out.write(value);
         }
       }));
}

void Plugin::signal_param_conv_value(PluginScope scope, std::int32_t index, const ParamConvInfo &info) {
  signal_param_conv_value(scope, index, std::list<ParamConvInfo>{info});
}

void Plugin::signal_param_conv_value(PluginScope scope, std::int32_t index, const std::list<ParamConvInfo> &list) {
  send(Signal_CONV_VALUE, make_payload([&](auto &out) {
         write_param(out, scope, index);
         out.write(static_cast<std::uint32_t>(list.size()));
         for (const ParamConvInfo &info : list) {
           write_conv(out, info);
         }
       }));
}

void Plugin::signal_save_preset() { send(Signal_SAVE_PRESET, BytesSptr()); }

} // namespace kiv::tessor::model
