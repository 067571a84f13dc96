#include "kiv/lurn/LlciFlowGraph.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataFlowGraph.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciWrite.h"

namespace kiv::lurn {

LlciFlowGraph::LlciFlowGraph(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr)
    : _llci_core(data_core), _handle(handle_sptr) {
  const FlowGraphInterface &graph = use_latest();
  for (int pos = 0; pos < graph.get_nbr_cnx(); ++pos) {
    _cnx_list.push_back(make_cnx_client(graph.get_cnx_id(pos)));
  }
  Tools::build_id_map(_id_map, _cnx_list);
}

const FlowGraphInterface &LlciFlowGraph::use_latest() const {
  return dynamic_cast<const FlowGraphInterface &>(_handle->use_latest());
}

kiv::mem::SharedPtr<LlciFlowGraphCnx> LlciFlowGraph::make_cnx_client(std::int32_t cnx_id) const {
  const DataFlowGraph::CnxList &list = dynamic_cast<const DataFlowGraph &>(_handle->use_latest()).use_cnx_list();
  return kiv::mem::SharedPtr<LlciFlowGraphCnx>(
      new LlciFlowGraphCnx(_llci_core, list.use_handle_sptr_by_pos(list.get_pos_by_id(cnx_id))));
}

std::int32_t LlciFlowGraph::do_get_id() const { return use_latest().get_id(); }

// The client list follows only a committed change.
int LlciFlowGraph::do_add_cnx(std::int32_t &id, const FlowGraphCnxTypeInterface &type, const FlowGraphCnxEnd &src,
                              const FlowGraphCnxEnd &dest) {
  const int status = LlciWrite::write_outside_pattern<DataFlowGraph>(
      _llci_core, *_handle, _llci_core.use_transaction(),
      [&](DataFlowGraph &graph) { return graph.add_cnx(id, type, src, dest); });
  if (status == Err_OK) {
    _cnx_list.push_back(make_cnx_client(id));
    try {
      Tools::build_id_map(_id_map, _cnx_list);
    } catch (...) {
      _cnx_list.pop_back();
      throw;
    }
  }
  return status;
}

int LlciFlowGraph::do_remove_cnx(std::int32_t id) {
  const int status = LlciWrite::write_outside_pattern<DataFlowGraph>(
      _llci_core, *_handle, _llci_core.use_transaction(), [&](DataFlowGraph &graph) { return graph.remove_cnx(id); });
  if (status == Err_OK) {
    Tools::remove_id(_id_map, _cnx_list, id);
  }
  return status;
}

int LlciFlowGraph::do_get_nbr_cnx() const { return use_latest().get_nbr_cnx(); }

std::int32_t LlciFlowGraph::do_get_cnx_id(int index) const { return use_latest().get_cnx_id(index); }

const FlowGraphCnxInterface &LlciFlowGraph::do_use_cnx(std::int32_t id) const {
  return *_cnx_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

FlowGraphCnxInterface &LlciFlowGraph::do_use_cnx(std::int32_t id) {
  return *_cnx_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

} // namespace kiv::lurn
