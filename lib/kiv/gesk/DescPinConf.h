#pragma once

#include "kiv/smev/PinDir.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::gesk {

class XmlTagAccess;

// One pin layout a plug-in offers: per direction the channel count of each
// audio pin and the number of data pins. The name is not part of the binary
// record (counts and channel lists, both directions, then the data pins).
class DescPinConf {
public:
  using PinDir = kiv::smev::PinDir;
  using ChnList = std::vector<int>;

  // The channel counts a pin may have.
  static constexpr int MAX_NBR_CHN = 4096;

  virtual ~DescPinConf() = default;

  void set_name(const std::string &name);
  const std::string &get_name() const { return _name; }
  bool has_name() const { return _name_flag; }

  ChnList &use_audio_pin_list(PinDir dir) { return _chn_list_arr[dir]; }
  const ChnList &use_audio_pin_list(PinDir dir) const { return _chn_list_arr[dir]; }
  void set_nbr_pins_data(PinDir dir, int nbr) { _pin_data_arr[dir] = nbr; }
  int get_nbr_pins_data(PinDir dir) const { return _pin_data_arr[dir]; }
  // Both directions from the packed form: one 4-bit channel count per pin,
  // lowest nibble first (0x21: pins of 1 and 2 channels).
  void set_pins(std::uint64_t chn_in, std::uint64_t chn_out, int nbr_data_in, int nbr_data_out);

  // Every channel count of both directions is above 0.
  bool is_valid() const;
  void clear();

  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // -14497 when the record is cut or a pin count cannot fit in the bytes left.
  int read(kiv::util::BinaryStreamInput &in);

  static void conv_int_to_chn_list(std::vector<int> &list, std::uint64_t val);
  // Decimal counts separated by blanks ("2 2 1"): -14484 (logged) for a
  // count outside 1 to 4096, -14470 (logged) for anything else than blanks
  // after the last number.
  static int conv_str_to_chn_list(std::vector<int> &list, const char *txt);
  static std::string conv_chn_list_to_str(const std::vector<int> &list);

private:
  static int read_chn_list(ChnList &list, kiv::util::BinaryStreamInput &in, const char *err_msg);
  // Adds a "property" child with "name" and "val" to the cursor's node.
  void serialize_prop(XmlTagAccess &xml, const std::string &name, const std::string &val) const;

  std::string _name;
  bool _name_flag = false;
  std::array<ChnList, kiv::smev::PinDir_NBR_ELT> _chn_list_arr;
  std::array<int, kiv::smev::PinDir_NBR_ELT> _pin_data_arr = {0, 0};
};

} // namespace kiv::gesk
