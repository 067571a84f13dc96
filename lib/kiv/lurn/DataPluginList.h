#pragma once

// The engine plug-in list as a versioned data object: its plug-ins'
// handles. This first form reads and versions its content; adding and
// removing plug-ins, which builds instances and edits the processing
// structure, comes with the data core and refuses with Err_STATE_ERROR until
// then.

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginListInterface.h"

#include <cstdint>
#include <string>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataPluginList : public virtual HandleAttachableInterface,
                       public virtual PluginListInterface,
                       public virtual DocObjectInterface {
public:
  using PluginList = ListSubObj<PluginInterface>;

  DataPluginList(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataPluginList(const DataPluginList &other);
  DataPluginList &operator=(const DataPluginList &) = delete;

  DataCoreDocInterface &use_data_core() const { return _data_core; }
  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  // The plug-ins' handles, shared by every version; written on the working version.
  const PluginList &use_plugin_list() const { return _plugin_list; }
  PluginList &use_plugin_list() { return _plugin_list; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // PluginListInterface
  int do_add_plugin(std::int32_t &id, const std::string &unique_id, PluginCbInterface *cb_ptr) override;
  int do_remove_plugin(std::int32_t id) override;
  int do_get_nbr_plugins() const override;
  std::int32_t do_get_plugin_id(int index) const override;
  const PluginInterface &do_use_plugin(std::int32_t id) const override;
  PluginInterface &do_use_plugin(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  PluginList _plugin_list;
};

} // namespace kiv::lurn
