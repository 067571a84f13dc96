#include "kiv/tessor/model/PluginInfoRepository.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/DataMaster.h"

#include <iterator>
#include <typeinfo>

namespace kiv::tessor::model {

void PluginInfoRepository::prepare_signal_new_available_plugins(kiv::util::BinaryStreamOutputBase &stream,
                                                                const std::list<PluginInfo> &infos) {
  stream.write(static_cast<std::uint8_t>(SignalSub_ADD_NEW));
  stream.write(static_cast<std::uint32_t>(infos.size()));
  for (const PluginInfo &info : infos) {
    info.write(stream);
  }
}

void PluginInfoRepository::prepare_signal_plugin_alias(kiv::util::BinaryStreamOutputBase &stream,
                                                       const std::string &id, const std::string &alias) {
  stream.write(static_cast<std::uint8_t>(SignalSub_ALIAS));
  stream.write(id);
  stream.write(alias);
}

PluginInfoRepository::SignalSub PluginInfoRepository::get_sub_type(kiv::util::BinaryStreamInput &stream) {
  std::uint8_t sub = 0;
  stream.read(sub);
  return static_cast<SignalSub>(sub);
}

int PluginInfoRepository::get(kiv::util::BinaryStreamInput &stream, std::list<PluginInfo> &infos) {
  return stream.read(infos);
}

void PluginInfoRepository::process(const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput stream(data.data(), data.size());
  if (stream.empty()) {
    return;
  }
  const SignalSub sub = get_sub_type(stream);
  if (sub == SignalSub_ADD_NEW) {
    std::list<PluginInfo> infos;
    if (get(stream, infos) != 0) {
      KIV_LOG_ERR("PluginInfoRepository::process(): Plug-in list cut short; %1% plug-ins taken.",
                  static_cast<std::uint64_t>(infos.size()));
    }
    while (!infos.empty()) {
      _plugin_info_list.splice(_plugin_info_list.end(), infos, infos.begin());
      index_last();
    }
  } else if (sub == SignalSub_ALIAS) {
    std::string id;
    std::string alias;
    if (stream.read(id) == 0 && stream.read(alias) == 0) {
      add_plugin_alias(id, alias);
    }
  }
}

void PluginInfoRepository::add_new_available_plugin(const PluginInfo &info) {
  _plugin_info_list.push_back(info);
  index_last();
}

void PluginInfoRepository::add_plugin_alias(const std::string &id, const std::string &alias) {
  _id_alias_map[id] = alias;
}

void PluginInfoRepository::index_last() {
  const auto last = std::prev(_plugin_info_list.cend());
  _plugin_info_id_map.emplace(last->_dsp_identifier, last);
}

PluginInfoRepository::const_iterator PluginInfoRepository::find(const std::string &id) const {
  const auto alias_it = _id_alias_map.find(id);
  const std::string &key = alias_it != _id_alias_map.end() ? alias_it->second : id;
  const auto it = _plugin_info_id_map.find(key);
  return it != _plugin_info_id_map.end() ? const_iterator(it->second) : end();
}

PluginInfoRepository::const_iterator PluginInfoRepository::find_tape() const {
  for (auto it = _plugin_info_list.cbegin(); it != _plugin_info_list.cend(); ++it) {
    if (it->_type == PluginInfo::Type_TAPE) {
      return const_iterator(it);
    }
  }
  return end();
}

const ParamInfo &PluginInfoRepository::get_param_info(const std::string &id, PluginScope plugin_scope,
                                                      kiv::smev::ParamScope param_scope, std::int32_t index) const {
  const const_iterator it = find(id);
  if (it == end()) {
    KIV_LOG_ERR("PluginInfoRepository::get_param_info(): %1%:%2%: No plug-in \"%3%\".", __FILE__, __LINE__, id.c_str());
    throw std::bad_cast();
  }
  return it->get_param_info(plugin_scope, param_scope, index);
}

} // namespace kiv::tessor::model
