#include "kiv/lurn/SmevConvTools.h"

#include "kiv/lurn/PluginAudioConf.h"
#include "kiv/smev/ParamScope.h"

namespace kiv::lurn {

using namespace kiv::smev;

bool SmevConvTools::is_param_scope_valid(int scope) { return scope >= 0 && scope < ParamScope_NBR_ELT; }

bool SmevConvTools::is_param_data(int scope) { return scope == ParamScope_DATA_IN || scope == ParamScope_DATA_OUT; }

bool SmevConvTools::is_param_note(int scope) {
  return scope == ParamScope_DATA_NOTE_IN || scope == ParamScope_DATA_NOTE_OUT;
}

bool SmevConvTools::is_param_input(int scope) {
  return scope == ParamScope_GLOBAL || scope == ParamScope_AUDIO_IN || scope == ParamScope_DATA_IN ||
         scope == ParamScope_DATA_NOTE_IN;
}

bool SmevConvTools::is_param_output(int scope) {
  return scope == ParamScope_GLOBAL || scope == ParamScope_AUDIO_OUT || scope == ParamScope_DATA_OUT ||
         scope == ParamScope_DATA_NOTE_OUT;
}

bool SmevConvTools::is_param_loc_valid(int scope, int element, int index) {
  return is_param_scope_valid(scope) && element >= 0 && index >= 0 && (scope != ParamScope_GLOBAL || element == 0);
}

bool SmevConvTools::copy_audio_conf_pi_to_smev(const PluginAudioConf &pi_conf, PluginDsp::AudioConf &smev_conf) {
  for (int dir = 0; dir < PinDir_NBR_ELT; ++dir) {
    const int nbr_pins = pi_conf.get_nbr_pins(PinDir(dir));
    const PluginDsp::AudioConfPort &port = smev_conf.port[dir];
    if (nbr_pins > port.max_nbr_pins || (nbr_pins > 0 && port.chn_per_pin == nullptr)) {
      return false;
    }
  }
  for (int dir = 0; dir < PinDir_NBR_ELT; ++dir) {
    const int nbr_pins = pi_conf.get_nbr_pins(PinDir(dir));
    PluginDsp::AudioConfPort &port = smev_conf.port[dir];
    port.nbr_pins = nbr_pins;
    for (int pin = 0; pin < nbr_pins; ++pin) {
      port.chn_per_pin[pin] = pi_conf.get_nbr_chn(PinDir(dir), pin);
    }
  }
  return true;
}

void SmevConvTools::copy_audio_conf_smev_to_pi(const PluginDsp::AudioConf &smev_conf, PluginAudioConf &pi_conf) {
  for (int dir = 0; dir < PinDir_NBR_ELT; ++dir) {
    const PluginDsp::AudioConfPort &port = smev_conf.port[dir];
    int nbr_pins = port.nbr_pins;
    if (nbr_pins < 0 || port.chn_per_pin == nullptr) {
      nbr_pins = 0;
    }
    pi_conf.set_nbr_pins(PinDir(dir), nbr_pins);
    for (int pin = 0; pin < nbr_pins; ++pin) {
      pi_conf.set_nbr_chn(PinDir(dir), pin, port.chn_per_pin[pin]);
    }
  }
}

} // namespace kiv::lurn
