#pragma once

// The client object of the flow graph: reads its latest version, holds a
// client object per connection, and writes outside patterns (every write is
// one committed step, refused while a pattern transaction is open).

#include "kiv/lurn/FlowGraphInterface.h"
#include "kiv/lurn/LlciFlowGraphCnx.h"
#include "kiv/lurn/LlciSubTools.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciFlowGraph : public virtual FlowGraphInterface, public virtual DocObjectInterface {
public:
  LlciFlowGraph(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr);
  LlciFlowGraph(const LlciFlowGraph &) = delete;
  LlciFlowGraph &operator=(const LlciFlowGraph &) = delete;

protected:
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
  using Tools = LlciSubTools<LlciFlowGraphCnx>;

  const FlowGraphInterface &use_latest() const;
  kiv::mem::SharedPtr<LlciFlowGraphCnx> make_cnx_client(std::int32_t cnx_id) const;

  DataCoreDocInterface &_llci_core;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  Tools::EltList _cnx_list;
  Tools::IdMap _id_map;
};

} // namespace kiv::lurn
