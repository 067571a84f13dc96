#include "kiv/tessor/model/PluginInfo.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <stdexcept>

namespace kiv::tessor::model {

PluginInfo::PluginInfo(const PluginInfo &other)
    : _display_name(other._display_name), _vendor_name(other._vendor_name), _dsp_identifier(other._dsp_identifier),
      _gui_identifier_list(other._gui_identifier_list), _type(other._type),
      _plugin_scope_arr(other._plugin_scope_arr), _pin_conf_arr(other._pin_conf_arr),
      _default_conf_index(other._default_conf_index), _kind(other._kind) {}

PluginInfo &PluginInfo::operator=(const PluginInfo &other) {
  if (this != &other) {
    _display_name = other._display_name;
    _vendor_name = other._vendor_name;
    _dsp_identifier = other._dsp_identifier;
    _gui_identifier_list = other._gui_identifier_list;
    _type = other._type;
    _plugin_scope_arr = other._plugin_scope_arr;
    _pin_conf_arr = other._pin_conf_arr;
    _default_conf_index = other._default_conf_index;
    _kind = other._kind;
    _need_update_flag = true;
    _note_index_ptr = nullptr;
  }
  return *this;
}

void PluginInfo::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_display_name);
  stream.write(_dsp_identifier);
  stream.write(static_cast<std::uint32_t>(_gui_identifier_list.size()));
  for (const std::string &id : _gui_identifier_list) {
    stream.write(id);
  }
  stream.write(static_cast<std::uint8_t>(_type));
  for (const ParamScopeArr &scopes : _plugin_scope_arr) {
    for (const ParamInfoArr &params : scopes) {
      stream.write(static_cast<std::uint32_t>(params.size()));
      for (const ParamInfo &param : params) {
        param.write(stream);
      }
    }
  }
  stream.write(static_cast<std::uint32_t>(_pin_conf_arr.size()));
  for (const PinConfInfo &conf : _pin_conf_arr) {
    conf.write(stream);
  }
  stream.write(_default_conf_index);
  stream.write(static_cast<std::uint8_t>(_kind));
}

int PluginInfo::read(kiv::util::BinaryStreamInput &stream) {
  int ret = stream.read(_display_name);
  ret = ret != 0 ? ret : stream.read(_dsp_identifier);
  ret = ret != 0 ? ret : stream.read(_gui_identifier_list);
  ret = ret != 0 ? ret : stream.read_ubyte(_type);
  for (ParamScopeArr &scopes : _plugin_scope_arr) {
    for (ParamInfoArr &params : scopes) {
      ret = ret != 0 ? ret : stream.read(params);
    }
  }
  ret = ret != 0 ? ret : stream.read(_pin_conf_arr);
  ret = ret != 0 ? ret : stream.read(_default_conf_index);
  ret = ret != 0 ? ret : stream.read_ubyte(_kind);
  _need_update_flag = true;
  _note_index_ptr = nullptr;
  get_note_index_ptr();
  return ret;
}

bool PluginInfo::is_built_in() const {
  return _type == Type_TAPE || _type == Type_GENKIV || _type == Type_BUILT_IN_VST;
}

const ParamInfo &PluginInfo::get_param_info(PluginScope plugin_scope, kiv::smev::ParamScope param_scope,
                                            std::int32_t index) const {
  if (index < 0) {
    throw std::out_of_range("PluginInfo::get_param_info: index out of range");
  }
  return _plugin_scope_arr.at(static_cast<std::size_t>(plugin_scope))
      .at(static_cast<std::size_t>(param_scope))
      .at(static_cast<std::size_t>(index));
}

const ParamInfo *PluginInfo::get_note_index_ptr() const {
  if (_need_update_flag) {
    if (_type == Type_GENERIC || _type == Type_BUILT_IN_VST) {
      for (const ParamInfo &param : _plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_DATA_NOTE_IN]) {
        if (param._type_use == kiv::smev::PluginDsp::ParamPredef_NOTE_INDEX) {
          _note_index_ptr = &param;
          break;
        }
      }
    }
    _need_update_flag = false;
  }
  return _note_index_ptr;
}

} // namespace kiv::tessor::model
