#include "kiv/lurn/DataPluginList.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"

namespace kiv::lurn {

DataPluginList::DataPluginList(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataPluginList::DataPluginList(const DataPluginList &other)
    : HandleAttachableInterface(), DocObjectInterface(), PluginListInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _plugin_list(other._plugin_list) {}

HandleAttachableInterface *DataPluginList::do_clone() const { return new DataPluginList(*this); }

ObjectHandle *DataPluginList::do_get_handle() const { return &_hnd; }

void DataPluginList::do_commit_fast() { _plugin_list.commit_fast(); }

std::int32_t DataPluginList::do_get_id() const { return _id; }

int DataPluginList::do_add_plugin(std::int32_t &, const std::string &, PluginCbInterface *) { return Err_STATE_ERROR; }

int DataPluginList::do_remove_plugin(std::int32_t) { return Err_STATE_ERROR; }

int DataPluginList::do_get_nbr_plugins() const { return static_cast<int>(_plugin_list.get_nbr_elt()); }

std::int32_t DataPluginList::do_get_plugin_id(int index) const { return _plugin_list.get_id_at(index); }

const PluginInterface &DataPluginList::do_use_plugin(std::int32_t id) const { return _plugin_list.use_elt_by_id(id); }

PluginInterface &DataPluginList::do_use_plugin(std::int32_t id) { return _plugin_list.use_elt_by_id(id); }

} // namespace kiv::lurn
