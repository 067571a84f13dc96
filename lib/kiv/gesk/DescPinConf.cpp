#include "kiv/gesk/DescPinConf.h"

#include "kiv/gesk/XmlTagAccess.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace kiv::gesk {

void DescPinConf::set_name(const std::string &name) {
  _name = name;
  _name_flag = true;
}

void DescPinConf::set_pins(std::uint64_t chn_in, std::uint64_t chn_out, int nbr_data_in, int nbr_data_out) {
  conv_int_to_chn_list(_chn_list_arr[kiv::smev::PinDir_IN], chn_in);
  conv_int_to_chn_list(_chn_list_arr[kiv::smev::PinDir_OUT], chn_out);
  _pin_data_arr[kiv::smev::PinDir_IN] = nbr_data_in;
  _pin_data_arr[kiv::smev::PinDir_OUT] = nbr_data_out;
}

bool DescPinConf::is_valid() const {
  for (const auto &list : _chn_list_arr) {
    for (const int nbr_chn : list) {
      if (nbr_chn <= 0) {
        return false;
      }
    }
  }
  return true;
}

void DescPinConf::clear() { *this = DescPinConf(); }

void DescPinConf::write(kiv::util::BinaryStreamOutputBase &out) const {
  for (const auto &list : _chn_list_arr) {
    out.write(static_cast<std::int32_t>(list.size()));
    for (const int nbr_chn : list) {
      out.write(static_cast<std::int32_t>(nbr_chn));
    }
  }
  for (const int nbr : _pin_data_arr) {
    out.write(static_cast<std::int32_t>(nbr));
  }
}

int DescPinConf::read(kiv::util::BinaryStreamInput &in) {
  clear();
  const bool ok_flag =
      read_chn_list(_chn_list_arr[kiv::smev::PinDir_IN], in, "DescPinConf: Error while reading chn list in") == 0 &&
      read_chn_list(_chn_list_arr[kiv::smev::PinDir_OUT], in, "DescPinConf: Error while reading chn list out") == 0 &&
      in.read(_pin_data_arr[kiv::smev::PinDir_IN], "DescPinConf: Error while reading pin data in") == 0 &&
      in.read(_pin_data_arr[kiv::smev::PinDir_OUT], "DescPinConf: Error while reading pin data out") == 0;
  return ok_flag ? 0 : kiv::smev::Err_DATA_CORRUPTED;
}

int DescPinConf::read_chn_list(ChnList &list, kiv::util::BinaryStreamInput &in, const char *err_msg) {
  std::int32_t nbr = 0;
  if (in.read(nbr, err_msg) != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  // Sized only once the data can hold that many counts.
  if (nbr < 0 || static_cast<std::uint32_t>(nbr) > in.size() / 4) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "DescPinConf::read_chn_list(): %1% pins announced, more than the data holds.", nbr);
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  list.resize(static_cast<std::size_t>(nbr));
  for (int &nbr_chn : list) {
    if (in.read(nbr_chn, err_msg) != 0) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
  }
  return 0;
}

void DescPinConf::conv_int_to_chn_list(std::vector<int> &list, std::uint64_t val) {
  list.clear();
  while (val != 0) {
    list.push_back(static_cast<int>(val & 15));
    val >>= 4;
  }
}

int DescPinConf::conv_str_to_chn_list(std::vector<int> &list, const char *txt) {
  list.clear();
  if (txt == nullptr) {
    return 0;
  }
  const char *pos = txt;
  for (;;) {
    char *end_ptr = nullptr;
    errno = 0;
    const long val = std::strtol(pos, &end_ptr, 10);
    if (end_ptr == pos) {
      for (; *pos != '\0'; ++pos) {
        if (!std::isspace(static_cast<unsigned char>(*pos))) {
          KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "conv_str_to_chn_list(): Invalid character.");
          return kiv::smev::Err_SYNTAX_ERROR;
        }
      }
      return 0;
    }
    if (errno == ERANGE || val < 1 || val > MAX_NBR_CHN) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
              "conv_str_to_chn_list(): Number of channels out of range (%1%) for pin %2%.", val,
              static_cast<int>(list.size()));
      return kiv::smev::Err_OUT_OF_RANGE;
    }
    list.push_back(static_cast<int>(val));
    pos = end_ptr;
  }
}

std::string DescPinConf::conv_chn_list_to_str(const std::vector<int> &list) {
  std::string txt;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) {
      txt += ' ';
    }
    txt += std::to_string(list[i]);
  }
  return txt;
}

void DescPinConf::serialize_prop(XmlTagAccess &xml, const std::string &name, const std::string &val) const {
  xml.push_state();
  if (xml.add_child_node_and_go_to("property")) {
    xml.set_val("name", name);
    xml.set_val("val", val);
  }
  xml.pop_state();
}

} // namespace kiv::gesk
