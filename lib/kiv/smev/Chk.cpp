#include "kiv/smev/Chk.h"

#include "kiv/smev/Err.h"

#include <cstring>

namespace kiv::smev {

const char *const Chk::_forbidden_plug_id_0 = "ChangeMe#ChangeMe";

namespace {

bool port_to_be_set(const PluginDsp::AudioConfPort &port) {
  if (port.nbr_pins < 0) {
    return false;
  }
  if (port.nbr_pins == 0) {
    return true;
  }
  if (port.chn_per_pin == nullptr) {
    return false;
  }
  for (int pin = 0; pin < port.nbr_pins; ++pin) {
    if (port.chn_per_pin[pin] < 1) {
      return false;
    }
  }
  return true;
}

bool port_to_be_filled(const PluginDsp::AudioConfPort &port) {
  return port.chn_per_pin != nullptr && port.max_nbr_pins >= 0;
}

} // namespace

bool Chk::check_audio_conf_to_be_set(const PluginDsp::AudioConf &conf) {
  return port_to_be_set(conf.port[0]) && port_to_be_set(conf.port[1]);
}

bool Chk::check_audio_conf_to_be_filled(const PluginDsp::AudioConf &conf) {
  return port_to_be_filled(conf.port[0]) && port_to_be_filled(conf.port[1]);
}

bool Chk::check_audio_conf_nego_before(const PluginDsp::AudioConf &conf) {
  return check_audio_conf_to_be_set(conf) && check_audio_conf_to_be_filled(conf);
}

bool Chk::check_audio_conf_nego_after(const PluginDsp::AudioConf &conf) {
  for (const PluginDsp::AudioConfPort &port : conf.port) {
    if (port.nbr_pins > port.max_nbr_pins) {
      return false;
    }
  }
  return check_audio_conf_to_be_set(conf);
}

int Chk::check_plug_id_char(long ch) { return ((ch & 0x1FFFFFL) >= 32) ? 1 : 0; }

int Chk::check_plug_id_str(const char *id, char end) {
  if (id == nullptr) {
    return Err_INVALID_SIZE;
  }
  // A terminating zero before the end character fails as a forbidden
  // character, so the walk never passes the text's end.
  size_t len = 0;
  while (id[len] != end) {
    // Signed bytes widened: UTF-8 bytes of 0x80 and above pass.
    const long ch = static_cast<signed char>(id[len]);
    if (check_plug_id_char(ch) == 0) {
      return Err_FORBIDDEN_CHAR;
    }
    ++len;
  }
  if (len == 0 || len < static_cast<size_t>(PLUG_ID_MIN_LEN)) {
    return Err_INVALID_SIZE;
  }
  const size_t forbidden_len = std::strlen(_forbidden_plug_id_0);
  if (len == forbidden_len && std::memcmp(id, _forbidden_plug_id_0, len) == 0) {
    return Err_FORBIDDEN_CONTENT;
  }
  return Err_OK;
}

} // namespace kiv::smev
