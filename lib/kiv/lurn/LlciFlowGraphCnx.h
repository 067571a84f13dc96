#pragma once

// The client object of one flow-graph connection: reads its latest version
// and writes it as one committed step, refused while a pattern transaction
// is open.

#include "kiv/lurn/FlowGraphCnxInterface.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataCoreDocInterface;

class LlciFlowGraphCnx : public virtual FlowGraphCnxInterface, public virtual DocObjectInterface {
public:
  LlciFlowGraphCnx(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr);
  LlciFlowGraphCnx(const LlciFlowGraphCnx &) = delete;
  LlciFlowGraphCnx &operator=(const LlciFlowGraphCnx &) = delete;

protected:
  // FlowGraphCnxInterface
  const FlowGraphCnxEnd &do_get_src_end() const override;
  const FlowGraphCnxEnd &do_get_dest_end() const override;
  FlowGraphCnxTypeInterface::Type do_get_type() const override;
  int do_set_spec_part(const FlowGraphCnxTypeInterface &spec) override;
  const FlowGraphCnxTypeInterface &do_get_spec_part() const override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

private:
  const FlowGraphCnxInterface &use_latest() const;

  DataCoreDocInterface &_llci_core;
  kiv::mem::SharedPtr<ObjectHandle> _handle;
  kiv::mem::TransactionMultiple &_trans;
};

} // namespace kiv::lurn
