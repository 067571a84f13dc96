#pragma once

#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/PluginDsp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::gesk {

class ToolsMisc {
public:
  // Fetches a reply whose size the sender does not know: ptr_ref and len_ref
  // (usually fields of arg) get a buffer of len_init bytes, then twice as
  // many after each -14499 while the size stays below len_max. The callee
  // (host when host_flag, else plug-in) writes the real size into len_ref.
  // Results other than 0 and -1 are logged unless quiet_flag; a size written
  // back outside the buffer gives -14497.
  static int read_distant_blob(std::vector<std::uint8_t> &data, kiv::pibase::BidirComPoint &com, bool host_flag,
                               int cmd, void *arg, int &len_ref, std::uint8_t *&ptr_ref, long len_init, long len_max,
                               bool quiet_flag);
  // The same for a zero-terminated text (the buffer has one more byte for the
  // terminator); a text that is not valid UTF-8 gives -14492.
  static int read_distant_string(std::string &str, kiv::pibase::BidirComPoint &com, bool host_flag, int cmd, void *arg,
                                 int &len_ref, char *&ptr_ref, long len_init, long len_max, bool quiet_flag);

  // Escapes bytes 0-31 and " & ' < > as "&#" two upper-case hex digits ";"
  // for XML attribute text; other bytes are copied.
  static std::string encode_xml_string(const std::string &txt);
  // Undoes encode_xml_string; an escape that does not parse is kept as it is.
  static std::string decode_xml_string(const std::string &txt);

  // Same pin count and same channel count per pin, in both directions.
  static bool compare_pin_audio_conf(const kiv::smev::PluginDsp::AudioConf &a,
                                     const kiv::smev::PluginDsp::AudioConf &b);
  // Input, then output: -14484 at the first direction whose room
  // (max_nbr_pins) is below the source's pin count, the input staying copied.
  static int copy_audio_conf(kiv::smev::PluginDsp::AudioConf &dst, const kiv::smev::PluginDsp::AudioConf &src);
  // Writes the longest of the line-feed separated variants that fits in
  // max_len bytes (the shortest when none fits, cut), then a terminator:
  // txt holds max_len + 1 bytes.
  static void print_name_bestfit(char *txt, long max_len, const char *names);
};

} // namespace kiv::gesk
