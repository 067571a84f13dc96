#include "kiv/lurn/DataFlowGraphCnx.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/FlowGraphCnxTypeAudio.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"

namespace kiv::lurn {

DataFlowGraphCnx::DataFlowGraphCnx(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                                   const FlowGraphCnxTypeInterface &type, const FlowGraphCnxEnd &src,
                                   const FlowGraphCnxEnd &dest)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent), _src(src),
      _dest(dest), _spec_part_sptr(type.clone()) {}

// Each version owns its type part: a write replaces it on the working one only.
DataFlowGraphCnx::DataFlowGraphCnx(const DataFlowGraphCnx &other)
    : HandleAttachableInterface(), DocObjectInterface(), FlowGraphCnxInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _src(other._src), _dest(other._dest),
      _spec_part_sptr(other._spec_part_sptr->clone()) {}

HandleAttachableInterface *DataFlowGraphCnx::do_clone() const { return new DataFlowGraphCnx(*this); }

ObjectHandle *DataFlowGraphCnx::do_get_handle() const { return &_hnd; }

void DataFlowGraphCnx::do_commit_fast() {}

std::int32_t DataFlowGraphCnx::do_get_id() const { return _id; }

const FlowGraphCnxEnd &DataFlowGraphCnx::do_get_src_end() const { return _src; }

const FlowGraphCnxEnd &DataFlowGraphCnx::do_get_dest_end() const { return _dest; }

FlowGraphCnxTypeInterface::Type DataFlowGraphCnx::do_get_type() const { return _spec_part_sptr->get_type(); }

const FlowGraphCnxTypeInterface &DataFlowGraphCnx::do_get_spec_part() const { return *_spec_part_sptr; }

int DataFlowGraphCnx::do_set_spec_part(const FlowGraphCnxTypeInterface &spec) {
  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    if (spec.get_type() == FlowGraphCnxTypeInterface::Type_AUDIO) {
      FlowGraph::Cnx cnx;
      cnx._id = _id;
      cnx._src._id = _src.get_ref_id();
      cnx._src._pin = _src.get_pin_index();
      cnx._dest._id = _dest.get_ref_id();
      cnx._dest._pin = _dest.get_pin_index();
      cnx._volume = dynamic_cast<const FlowGraphCnxTypeAudio &>(spec).get_gain();
      _data_core.flow_graph_add_or_replace_cnx(cnx);
      _data_core.update_audio_proc(false);
    }
    _spec_part_sptr = kiv::mem::SharedPtr<FlowGraphCnxTypeInterface>(spec.clone());
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_spec_part(): Exception.");
    return Err_EXCEPTION;
  }
}

} // namespace kiv::lurn
