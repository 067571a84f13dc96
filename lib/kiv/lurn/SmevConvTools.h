#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::lurn {

class PluginAudioConf;

// Classification of Smev parameter scopes, and pin configurations between
// the engine's form and the Smev form.
class SmevConvTools {
public:
  enum Dir : int {
    Dir_IN = 0,
    Dir_OUT = 1,
  };

  static bool is_param_scope_valid(int scope);
  static bool is_param_data(int scope);
  static bool is_param_note(int scope);
  static bool is_param_input(int scope);
  static bool is_param_output(int scope);
  static bool is_param_loc_valid(int scope, int element, int index);

  // Writes nbr_pins and chn_per_pin of both directions; max_nbr_pins stays as
  // the caller set it. Configurations come from the shared document, so a
  // direction with more pins than its max_nbr_pins (or no array) gives false
  // and nothing is written.
  static bool copy_audio_conf_pi_to_smev(const PluginAudioConf &pi_conf, kiv::smev::PluginDsp::AudioConf &smev_conf);
  // A negative count, or a missing channel array, counts as no pins.
  static void copy_audio_conf_smev_to_pi(const kiv::smev::PluginDsp::AudioConf &smev_conf, PluginAudioConf &pi_conf);
};

} // namespace kiv::lurn
