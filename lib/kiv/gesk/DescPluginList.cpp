#include "kiv/gesk/DescPluginList.h"

#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace kiv::gesk {

int DescPluginList::find_plug_type(const std::string &name) {
  if (name == "dsp") {
    return kiv::smev::PluginFactory::PluginType_DSP;
  }
  if (name == "viewctrl") {
    return kiv::smev::PluginFactory::PluginType_CONTROLLER;
  }
  return -1;
}

int DescPluginList::add_plugin(PluginType type, const std::string &id) {
  if (const PlugInfo *info_ptr = find(id); info_ptr != nullptr) {
    if (info_ptr->_type == type) {
      return 0;
    }
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "add_plugin (): Cannot add \"%1%\" plug-in of type %2% because it is already there with a different "
            "type (%3%).",
            id.c_str(), static_cast<int>(type), static_cast<int>(info_ptr->_type));
    return kiv::smev::Err_INVALID_ARGUMENT;
  }
  PlugInfo info;
  info._unique_id = id;
  info._type = type;
  _plug_info_list.push_back(std::move(info));
  return 0;
}

int DescPluginList::add_link(const std::string &id, const std::string &linked_id) {
  PlugInfo *info_ptr = find(id);
  if (info_ptr == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "add_link(): Cannot find plug-in \"%1%\" (to be linked with \"%2%\")",
            id.c_str(), linked_id.c_str());
    return kiv::smev::Err_NOT_FOUND;
  }
  auto &list = info_ptr->_ref_id_list;
  if (std::find(list.begin(), list.end(), linked_id) == list.end()) {
    list.push_back(linked_id);
  }
  return 0;
}

int DescPluginList::merge_list(const DescPluginList &other) {
  // A copy, so that merging a list into itself reads a stable list.
  const std::vector<PlugInfo> src = other._plug_info_list;
  for (const PlugInfo &info : src) {
    if (const int ret = add_plugin(info._type, info._unique_id); ret != 0) {
      return ret;
    }
    for (const std::string &linked_id : info._ref_id_list) {
      if (const int ret = add_link(info._unique_id, linked_id); ret != 0) {
        return ret;
      }
    }
  }
  return 0;
}

const std::string &DescPluginList::get_plug_id(int index) const { return use_info(index)._unique_id; }

DescPluginList::PluginType DescPluginList::get_plug_type(int index) const { return use_info(index)._type; }

int DescPluginList::get_nbr_links(int index) const { return static_cast<int>(use_info(index)._ref_id_list.size()); }

const std::string &DescPluginList::get_linked_id(int index, int link_index) const {
  const auto &list = use_info(index)._ref_id_list;
  assert(link_index >= 0 && link_index < static_cast<int>(list.size()));
  return list[static_cast<std::size_t>(link_index)];
}

const DescPluginList::PlugInfo &DescPluginList::use_info(int index) const {
  assert(index >= 0 && index < get_nbr_plugins());
  return _plug_info_list[static_cast<std::size_t>(index)];
}

DescPluginList::PlugInfo *DescPluginList::find(const std::string &id) {
  for (PlugInfo &info : _plug_info_list) {
    if (info._unique_id == id) {
      return &info;
    }
  }
  return nullptr;
}

void DescPluginList::do_write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::uint32_t>(_plug_info_list.size()));
  for (const PlugInfo &info : _plug_info_list) {
    out.write(info._unique_id);
    out.write(static_cast<std::int32_t>(info._type));
    out.write(static_cast<std::uint32_t>(info._ref_id_list.size()));
    for (const std::string &linked_id : info._ref_id_list) {
      out.write(linked_id);
    }
  }
}

int DescPluginList::do_read(kiv::util::BinaryStreamInput &in) {
  static const char err_list_0[] = "DescPluginList: Error while reading _plug_info_list";
  static const char err_links_0[] = "DescPluginList: Error while reading _ref_id_list";
  clear();
  std::uint32_t nbr = 0;
  if (in.read(nbr, err_list_0) != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  // A record takes 12 bytes at least, a link 4: lying counts fail here.
  if (nbr > in.size() / 12) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "DescPluginList::do_read(): %1% plug-ins announced, more than the data holds.", nbr);
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  for (std::uint32_t i = 0; i < nbr; ++i) {
    PlugInfo info;
    std::uint32_t nbr_links = 0;
    if (in.read(info._unique_id, "DescPluginList: Error while reading _unique_id") != 0 ||
        in.read_int32(info._type, "DescPluginList: Error while reading _type") != 0 ||
        in.read(nbr_links, err_links_0) != 0) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    if (nbr_links > in.size() / 4) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
              "DescPluginList::do_read(): %1% links announced, more than the data holds.", nbr_links);
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    info._ref_id_list.resize(nbr_links);
    for (std::string &linked_id : info._ref_id_list) {
      if (in.read(linked_id, err_links_0) != 0) {
        return kiv::smev::Err_DATA_CORRUPTED;
      }
    }
    _plug_info_list.push_back(std::move(info));
  }
  return 0;
}

} // namespace kiv::gesk
