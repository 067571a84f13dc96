#include "kiv/gesk/DescProperties.h"

#include "kiv/gesk/XmlTagAccess.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"
#include "kiv/txt/utf8/StrFnc.h"

#include <utility>
#include <vector>

namespace kiv::gesk {

void DescProperties::set_property(std::string name, std::string value) {
  _prop_map[std::move(name)] = std::move(value);
}

bool DescProperties::has_prop(std::string name) const { return _prop_map.find(name) != _prop_map.end(); }

std::string DescProperties::get_prop(std::string name) const {
  const auto it = _prop_map.find(name);
  return it == _prop_map.end() ? std::string() : it->second;
}

bool DescProperties::get_prop(std::string name, char *txt, long max_len) const {
  const auto it = _prop_map.find(name);
  if (it == _prop_map.end()) {
    return false;
  }
  if (txt != nullptr && max_len >= 0) {
    kiv::txt::utf8::strncpy_0(txt, it->second.c_str(), static_cast<std::size_t>(max_len) + 1);
  }
  return true;
}

bool DescProperties::test_flag(std::string name) const {
  const auto it = _prop_map.find(name);
  return it != _prop_map.end() && it->second == "1";
}

int DescProperties::collect_prop(PropMap &map, XmlTagAccess &xml) {
  std::vector<TiXmlNode *> list;
  xml.list_elt(list, "property");
  int ret = 0;
  for (std::size_t i = 0; i < list.size() && ret == 0; ++i) {
    xml.push_state();
    xml.go_to(*list[i]);
    std::string name;
    std::string val;
    if (!xml.get_val("name", name) || !xml.get_val("val", val)) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "collect_prop(): Missing property in %1% tag.", "property");
      ret = kiv::smev::Err_BAD_FORMAT;
    } else if (name.empty()) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "collect_prop(): Property name is empty.");
      ret = kiv::smev::Err_BAD_FORMAT;
    } else {
      map[name] = val;
    }
    xml.pop_state();
  }
  return ret;
}

void DescProperties::do_write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::uint32_t>(_prop_map.size()));
  for (const auto &[name, value] : _prop_map) {
    out.write(name);
    out.write(value);
  }
}

int DescProperties::do_read(kiv::util::BinaryStreamInput &in) {
  static const char err_0[] = "DescProperties: Error while reading _prop_map";
  _prop_map.clear();
  std::uint32_t count = 0;
  if (in.read(count, err_0) != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  // Each property takes two lengths at least: a lying count fails here.
  if (count > in.size() / 8) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "DescProperties::do_read(): %1% properties announced, more than the data holds.", count);
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name;
    std::string value;
    if (in.read(name, err_0) != 0 || in.read(value, err_0) != 0) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    _prop_map[std::move(name)] = std::move(value);
  }
  return 0;
}

} // namespace kiv::gesk
