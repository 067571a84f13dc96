#pragma once

// The engine flow graph as a versioned data object: its connections'
// handles. Writes run on the working version (a client put its handle in the
// data core's transaction): adding checks both plug-ins, the pins and that
// no cycle appears before anything is made, and every change goes to the
// data core's flat graph in the same transaction.

#include "kiv/lurn/FlowGraphCnxInterface.h"
#include "kiv/lurn/FlowGraphInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataFlowGraph : public virtual HandleAttachableInterface,
                      public virtual FlowGraphInterface,
                      public virtual DocObjectInterface {
public:
  using CnxList = ListSubObj<FlowGraphCnxInterface>;

  DataFlowGraph(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataFlowGraph(const DataFlowGraph &other);
  DataFlowGraph &operator=(const DataFlowGraph &) = delete;

  DataCoreDocInterface &use_data_core() const { return _data_core; }
  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  // The connections' handles, shared by every version; written on the working version.
  const CnxList &use_cnx_list() const { return _cnx_list; }
  CnxList &use_cnx_list() { return _cnx_list; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // FlowGraphInterface
  int do_add_cnx(std::int32_t &id, const FlowGraphCnxTypeInterface &type, const FlowGraphCnxEnd &src,
                 const FlowGraphCnxEnd &dest) override;
  int do_remove_cnx(std::int32_t id) override;
  int do_get_nbr_cnx() const override;
  std::int32_t do_get_cnx_id(int index) const override;
  const FlowGraphCnxInterface &do_use_cnx(std::int32_t id) const override;
  FlowGraphCnxInterface &do_use_cnx(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  CnxList _cnx_list;
};

} // namespace kiv::lurn
