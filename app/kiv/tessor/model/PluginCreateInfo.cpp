#include "kiv/tessor/model/PluginCreateInfo.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <atomic>

namespace kiv::tessor::model {

namespace {

std::atomic<std::int32_t> s_transaction_id{0};

} // namespace

PluginCreateInfo::PluginCreateInfo() : _transaction_id(++s_transaction_id) {}

void PluginCreateInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(static_cast<std::uint8_t>(_type));
  stream.write(_display_name);
  stream.write(_dsp_identifier);
  stream.write(_default_conf_flag);
  _pin_conf_info.write(stream);
  stream.write(static_cast<std::uint32_t>(_param_list.size()));
  for (const ParamDesc &desc : _param_list) {
    stream.write(static_cast<std::uint8_t>(desc._plugin_scope));
    stream.write(desc._index);
    stream.write(desc._value);
  }
  stream.write(_x);
  stream.write(_y);
  stream.write(_cnx_ref);
  stream.write(_rack_ref);
  stream.write(_rack_display_name);
  stream.write(_plugin_ref);
  stream.write(_base_plugin_ref);
  stream.write(_copy_flag);
  stream.write(_private_flag);
  stream.write(_transaction_id);
}

int PluginCreateInfo::read(kiv::util::BinaryStreamInput &stream) {
  std::uint8_t type = 0;
  int ret = stream.read(type);
  if (ret != 0) {
    return ret;
  }
  // An unknown kind of order creates nothing.
  _type = type <= Type_INSERT_IN_CNX ? static_cast<Type>(type) : Type_INVALID;
  ret = ret != 0 ? ret : stream.read(_display_name);
  ret = ret != 0 ? ret : stream.read(_dsp_identifier);
  ret = ret != 0 ? ret : stream.read(_default_conf_flag);
  ret = ret != 0 ? ret : _pin_conf_info.read(stream);
  std::uint32_t count = 0;
  ret = ret != 0 ? ret : stream.read(count);
  if (ret == 0) {
    std::list<ParamDesc> list;
    for (std::uint32_t i = 0; i < count && ret == 0; ++i) {
      std::uint8_t scope = 0;
      ParamDesc desc;
      ret = stream.read(scope);
      ret = ret != 0 ? ret : stream.read(desc._index);
      ret = ret != 0 ? ret : stream.read(desc._value);
      desc._plugin_scope = static_cast<PluginScope>(scope);
      if (ret == 0) {
        list.push_back(desc);
      }
    }
    if (ret == 0) {
      _param_list = std::move(list);
    }
  }
  ret = ret != 0 ? ret : stream.read(_x);
  ret = ret != 0 ? ret : stream.read(_y);
  ret = ret != 0 ? ret : stream.read(_cnx_ref);
  ret = ret != 0 ? ret : stream.read(_rack_ref);
  ret = ret != 0 ? ret : stream.read(_rack_display_name);
  ret = ret != 0 ? ret : stream.read(_plugin_ref);
  ret = ret != 0 ? ret : stream.read(_base_plugin_ref);
  ret = ret != 0 ? ret : stream.read(_copy_flag);
  ret = ret != 0 ? ret : stream.read(_private_flag);
  ret = ret != 0 ? ret : stream.read(_transaction_id);
  return ret;
}

} // namespace kiv::tessor::model
