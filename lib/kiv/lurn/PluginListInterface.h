#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>
#include <string>

namespace kiv::lurn {

class PluginCbInterface;
class PluginInterface;

// The plug-in instances of the document.
class PluginListInterface : public virtual DocObjectInterface {
public:
  int add_plugin(std::int32_t &id, const std::string &unique_id, PluginCbInterface *cb_ptr) {
    id = IdGen::get_invalid_id();
    return do_add_plugin(id, unique_id, cb_ptr);
  }
  int remove_plugin(std::int32_t id) { return do_remove_plugin(id); }
  int get_nbr_plugins() const { return do_get_nbr_plugins(); }
  std::int32_t get_plugin_id(int index) const { return do_get_plugin_id(index); }
  const PluginInterface &use_plugin(std::int32_t id) const { return do_use_plugin(id); }
  PluginInterface &use_plugin(std::int32_t id) { return do_use_plugin(id); }

protected:
  virtual int do_add_plugin(std::int32_t &id, const std::string &unique_id, PluginCbInterface *cb_ptr) = 0;
  virtual int do_remove_plugin(std::int32_t id) = 0;
  virtual int do_get_nbr_plugins() const = 0;
  virtual std::int32_t do_get_plugin_id(int index) const = 0;
  virtual const PluginInterface &do_use_plugin(std::int32_t id) const = 0;
  virtual PluginInterface &do_use_plugin(std::int32_t id) = 0;
};

} // namespace kiv::lurn
