#pragma once

#include "kiv/smev/Plugin.h"
#include "kiv/tessor/model/ParamDesc.h"
#include "kiv/tessor/model/PinConfInfo.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

// A plug-in's starting state as the engine fills it: the chunk's bytes and
// the node that describes them. Stays in the process that fills it.
class StateDesc {
public:
  std::vector<std::uint8_t> _memory;
  const kiv::smev::Plugin::StateNode *_node_ptr = nullptr;
};

// An order to create one plug-in (root signal 10).
//
// Binary form, big-endian: _type (uint8), _display_name, _dsp_identifier,
// _default_conf_flag (bool), _pin_conf_info, _param_list (uint32 count, then
// scope uint8, index int32, value double each), _x, _y (int32), _cnx_ref,
// _rack_ref (int64), _rack_display_name, _plugin_ref, _base_plugin_ref
// (int64), _copy_flag, _private_flag (bool), _transaction_id (int32). The
// state is not written.
class PluginCreateInfo {
public:
  enum Type : std::uint8_t {
    Type_INVALID = 0,
    Type_ADD_IN_NEW_RACK = 1,
    Type_INSERT_IN_RACK = 2,
    Type_REPLACE_IN_RACK = 3,
    Type_INSERT_IN_CNX = 4,
  };

  // Takes the next identifier of this process (the first is 1).
  PluginCreateInfo();
  virtual ~PluginCreateInfo() = default;
  PluginCreateInfo(const PluginCreateInfo &) = default;
  PluginCreateInfo &operator=(const PluginCreateInfo &) = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // The stream's first error, the fields from there left as they were.
  int read(kiv::util::BinaryStreamInput &stream);
  std::int32_t get_transaction_id() const { return _transaction_id; }

  Type _type = Type_INVALID;
  std::string _display_name;
  std::string _dsp_identifier;
  bool _default_conf_flag = true;
  PinConfInfo _pin_conf_info;
  std::list<ParamDesc> _param_list;
  StateDesc _state;
  std::int32_t _x = 0;
  std::int32_t _y = 0;
  std::int64_t _cnx_ref = 0;
  std::int64_t _rack_ref = 0;
  std::string _rack_display_name;
  std::int64_t _plugin_ref = 0;
  std::int64_t _base_plugin_ref = 0;
  bool _copy_flag = false;
  bool _private_flag = false;
  std::int32_t _transaction_id = 0;
};

} // namespace kiv::tessor::model
