#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::smev {

// Validity checks of what a plug-in hands to the host. No side effects; any
// thread.
class Chk {
public:
  static constexpr int PLUG_ID_MIN_LEN = 6;
  // The placeholder identifier of plug-in templates, which a plug-in may not keep.
  static const char *const _forbidden_plug_id_0;

  // Each over both ports. To be set: nbr_pins >= 0, channel array present
  // unless nbr_pins is 0, every pin has 1 channel or more.
  static bool check_audio_conf_to_be_set(const PluginDsp::AudioConf &conf);
  // To be filled: channel array present and max_nbr_pins >= 0.
  static bool check_audio_conf_to_be_filled(const PluginDsp::AudioConf &conf);
  // Both of the above.
  static bool check_audio_conf_nego_before(const PluginDsp::AudioConf &conf);
  // nbr_pins <= max_nbr_pins, and to be set.
  static bool check_audio_conf_nego_after(const PluginDsp::AudioConf &conf);

  // 1 when the low 21 bits of ch are 32 or more, else 0.
  static int check_plug_id_char(long ch);
  // Checks the identifier that ends at the first end character (a zero or a
  // list separator; a zero met before a separator is a forbidden character).
  // Err_OK, Err_INVALID_SIZE (empty, null or shorter than PLUG_ID_MIN_LEN),
  // Err_FORBIDDEN_CHAR or Err_FORBIDDEN_CONTENT (the placeholder identifier).
  static int check_plug_id_str(const char *id, char end);
};

} // namespace kiv::smev
