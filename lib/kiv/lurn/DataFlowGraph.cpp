#include "kiv/lurn/DataFlowGraph.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"

namespace kiv::lurn {

DataFlowGraph::DataFlowGraph(ObjectHandle &hnd, DataCore &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataFlowGraph::DataFlowGraph(const DataFlowGraph &other)
    : HandleAttachableInterface(), DocObjectInterface(), FlowGraphInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _cnx_list(other._cnx_list) {}

HandleAttachableInterface *DataFlowGraph::do_clone() const { return new DataFlowGraph(*this); }

ObjectHandle *DataFlowGraph::do_get_handle() const { return &_hnd; }

void DataFlowGraph::do_commit_fast() { _cnx_list.commit_fast(); }

std::int32_t DataFlowGraph::do_get_id() const { return _id; }

int DataFlowGraph::do_add_cnx(std::int32_t &, const FlowGraphCnxTypeInterface &, const FlowGraphCnxEnd &,
                              const FlowGraphCnxEnd &) {
  return Err_STATE_ERROR;
}

int DataFlowGraph::do_remove_cnx(std::int32_t) { return Err_STATE_ERROR; }

int DataFlowGraph::do_get_nbr_cnx() const { return static_cast<int>(_cnx_list.get_nbr_elt()); }

std::int32_t DataFlowGraph::do_get_cnx_id(int index) const { return _cnx_list.get_id_at(index); }

const FlowGraphCnxInterface &DataFlowGraph::do_use_cnx(std::int32_t id) const { return _cnx_list.use_elt_by_id(id); }

FlowGraphCnxInterface &DataFlowGraph::do_use_cnx(std::int32_t id) { return _cnx_list.use_elt_by_id(id); }

} // namespace kiv::lurn
