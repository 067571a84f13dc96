// The pin-configuration and pin-name tools of ToolsMisc.

#include "kiv/gesk/ToolsMisc.h"

#include "kiv/smev/Err.h"
#include "kiv/txt/utf8/StrFnc.h"

#include <cstring>

namespace kiv::gesk {

namespace {

using AudioConfPort = kiv::smev::PluginDsp::AudioConfPort;

bool has_channels(const AudioConfPort &port) {
  return port.nbr_pins >= 0 && (port.nbr_pins == 0 || port.chn_per_pin != nullptr);
}

} // namespace

bool ToolsMisc::compare_pin_audio_conf(const kiv::smev::PluginDsp::AudioConf &a,
                                       const kiv::smev::PluginDsp::AudioConf &b) {
  for (int dir = 0; dir < 2; ++dir) {
    const AudioConfPort &pa = a.port[dir];
    const AudioConfPort &pb = b.port[dir];
    if (pa.nbr_pins != pb.nbr_pins || !has_channels(pa) || !has_channels(pb)) {
      return false;
    }
    for (int pin = 0; pin < pa.nbr_pins; ++pin) {
      if (pa.chn_per_pin[pin] != pb.chn_per_pin[pin]) {
        return false;
      }
    }
  }
  return true;
}

int ToolsMisc::copy_audio_conf(kiv::smev::PluginDsp::AudioConf &dst, const kiv::smev::PluginDsp::AudioConf &src) {
  for (int dir = 0; dir < 2; ++dir) {
    AudioConfPort &pd = dst.port[dir];
    const AudioConfPort &ps = src.port[dir];
    if (!has_channels(ps) || pd.max_nbr_pins < ps.nbr_pins || (ps.nbr_pins > 0 && pd.chn_per_pin == nullptr)) {
      return kiv::smev::Err_OUT_OF_RANGE;
    }
    pd.nbr_pins = ps.nbr_pins;
    for (int pin = 0; pin < ps.nbr_pins; ++pin) {
      pd.chn_per_pin[pin] = ps.chn_per_pin[pin];
    }
  }
  return 0;
}

void ToolsMisc::print_name_bestfit(char *txt, long max_len, const char *names) {
  if (txt == nullptr || max_len < 0) {
    return;
  }
  if (names == nullptr) {
    txt[0] = '\0';
    return;
  }
  const char *best_ptr = names;
  long best_len = long(std::strcspn(names, "\n"));
  for (const char *var_ptr = names;;) {
    const long len = long(std::strcspn(var_ptr, "\n"));
    if (len > 0 && ((len > best_len && len <= max_len) || (len < best_len && best_len > max_len))) {
      best_ptr = var_ptr;
      best_len = len;
    }
    if (var_ptr[len] == '\0') {
      break;
    }
    var_ptr += len + 1;
  }
  const std::string best(best_ptr, std::size_t(best_len));
  kiv::txt::utf8::strncpy_0(txt, best.c_str(), std::size_t(max_len) + 1);
}

} // namespace kiv::gesk
