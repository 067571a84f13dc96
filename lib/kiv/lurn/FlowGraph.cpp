#include "kiv/lurn/FlowGraph.h"

#include "kiv/lurn/IdGen.h"

#include <algorithm>

namespace kiv::lurn {

bool FlowGraph::Cnx::End::is_valid() const { return IdGen::is_valid(_id) && _pin >= 0; }

bool FlowGraph::Cnx::is_valid() const { return IdGen::is_valid(_id) && _src.is_valid() && _dest.is_valid(); }

void FlowGraph::add_or_replace_cnx(const Cnx &cnx) {
  remove_cnx_by_id(cnx._id);
  _cnx_list.push_back(cnx);
}

bool FlowGraph::remove_cnx_by_id(std::int32_t cnx_id) {
  const auto it = std::find_if(_cnx_list.begin(), _cnx_list.end(), [cnx_id](const Cnx &c) { return c._id == cnx_id; });
  if (it == _cnx_list.end()) {
    return false;
  }
  _cnx_list.erase(it);
  return true;
}

bool FlowGraph::remove_cnx_by_id_no_check(std::int32_t cnx_id) { return remove_cnx_by_id(cnx_id); }

void FlowGraph::clear() { _cnx_list.clear(); }

bool FlowGraph::is_valid() const {
  return std::all_of(_cnx_list.begin(), _cnx_list.end(), [](const Cnx &c) { return c.is_valid(); });
}

} // namespace kiv::lurn
