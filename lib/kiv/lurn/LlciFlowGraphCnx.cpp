#include "kiv/lurn/LlciFlowGraphCnx.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataFlowGraphCnx.h"
#include "kiv/lurn/LlciWrite.h"

namespace kiv::lurn {

LlciFlowGraphCnx::LlciFlowGraphCnx(DataCoreDocInterface &data_core,
                                   const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr)
    : _llci_core(data_core), _handle(handle_sptr), _trans(data_core.use_transaction()) {}

const FlowGraphCnxInterface &LlciFlowGraphCnx::use_latest() const {
  return dynamic_cast<const FlowGraphCnxInterface &>(_handle->use_latest());
}

const FlowGraphCnxEnd &LlciFlowGraphCnx::do_get_src_end() const { return use_latest().get_src_end(); }

const FlowGraphCnxEnd &LlciFlowGraphCnx::do_get_dest_end() const { return use_latest().get_dest_end(); }

FlowGraphCnxTypeInterface::Type LlciFlowGraphCnx::do_get_type() const { return use_latest().get_type(); }

const FlowGraphCnxTypeInterface &LlciFlowGraphCnx::do_get_spec_part() const { return use_latest().get_spec_part(); }

std::int32_t LlciFlowGraphCnx::do_get_id() const { return use_latest().get_id(); }

int LlciFlowGraphCnx::do_set_spec_part(const FlowGraphCnxTypeInterface &spec) {
  return LlciWrite::write_outside_pattern<DataFlowGraphCnx>(
      _llci_core, *_handle, _trans, [&spec](DataFlowGraphCnx &cnx) { return cnx.set_spec_part(spec); });
}

} // namespace kiv::lurn
