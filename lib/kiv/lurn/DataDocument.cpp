#include "kiv/lurn/DataDocument.h"

#include "kiv/lurn/DataFlowGraph.h"
#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/DataSampleList.h"
#include "kiv/lurn/DataSequence.h"
#include "kiv/lurn/IdGen.h"

#include <memory>

namespace kiv::lurn {

namespace {

// A new handle owning a first version of T, built with the document as parent.
template <class T>
kiv::mem::SharedPtr<ObjectHandle> make_child(DataCoreDocInterface &data_core, ObjectHandle &parent) {
  kiv::mem::SharedPtr<ObjectHandle> hnd_sptr(new ObjectHandle);
  auto obj_uptr = std::make_unique<T>(*hnd_sptr, data_core, parent);
  hnd_sptr->attach(*obj_uptr.release());
  return hnd_sptr;
}

} // namespace

DataDocument::DataDocument(ObjectHandle &hnd, DataCoreDocInterface &data_core)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core),
      _seq_handle_sptr(make_child<DataSequence>(data_core, hnd)),
      _flow_graph_handle_sptr(make_child<DataFlowGraph>(data_core, hnd)),
      _sample_list_handle_sptr(make_child<DataSampleList>(data_core, hnd)),
      _plugin_list_handle_sptr(make_child<DataPluginList>(data_core, hnd)) {}

// The children are shared, not copied.
DataDocument::DataDocument(const DataDocument &other)
    : HandleAttachableInterface(), DocObjectInterface(), DocumentInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _seq_handle_sptr(other._seq_handle_sptr),
      _flow_graph_handle_sptr(other._flow_graph_handle_sptr),
      _sample_list_handle_sptr(other._sample_list_handle_sptr),
      _plugin_list_handle_sptr(other._plugin_list_handle_sptr) {}

HandleAttachableInterface *DataDocument::do_clone() const { return new DataDocument(*this); }

ObjectHandle *DataDocument::do_get_handle() const { return &_hnd; }

void DataDocument::do_commit_fast() {
  _seq_handle_sptr->commit_fast();
  _flow_graph_handle_sptr->commit_fast();
  _sample_list_handle_sptr->commit_fast();
  _plugin_list_handle_sptr->commit_fast();
}

std::int32_t DataDocument::do_get_id() const { return _id; }

const FlowGraphInterface &DataDocument::do_use_flow_graph() const {
  return dynamic_cast<const DataFlowGraph &>(_flow_graph_handle_sptr->use_latest());
}

FlowGraphInterface &DataDocument::do_use_flow_graph() {
  return dynamic_cast<DataFlowGraph &>(_flow_graph_handle_sptr->use_latest_rw());
}

const PluginListInterface &DataDocument::do_use_plugin_list() const {
  return dynamic_cast<const DataPluginList &>(_plugin_list_handle_sptr->use_latest());
}

PluginListInterface &DataDocument::do_use_plugin_list() {
  return dynamic_cast<DataPluginList &>(_plugin_list_handle_sptr->use_latest_rw());
}

const SequenceInterface &DataDocument::do_use_sequence() const {
  return dynamic_cast<const DataSequence &>(_seq_handle_sptr->use_latest());
}

SequenceInterface &DataDocument::do_use_sequence() {
  return dynamic_cast<DataSequence &>(_seq_handle_sptr->use_latest_rw());
}

const SampleListInterface &DataDocument::do_use_sample_list() const {
  return dynamic_cast<const DataSampleList &>(_sample_list_handle_sptr->use_latest());
}

SampleListInterface &DataDocument::do_use_sample_list() {
  return dynamic_cast<DataSampleList &>(_sample_list_handle_sptr->use_latest_rw());
}

} // namespace kiv::lurn
