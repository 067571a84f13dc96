#include "kiv/lurn/DataFlowGraph.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DataFlowGraphCnx.h"
#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/FlowGraphCnxTypeAudio.h"
#include "kiv/lurn/GraphCycleCheck.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/PluginAudioConf.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginListInterface.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"

#include <memory>
#include <string>

namespace kiv::lurn {

DataFlowGraph::DataFlowGraph(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataFlowGraph::DataFlowGraph(const DataFlowGraph &other)
    : HandleAttachableInterface(), DocObjectInterface(), FlowGraphInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _cnx_list(other._cnx_list) {}

HandleAttachableInterface *DataFlowGraph::do_clone() const { return new DataFlowGraph(*this); }

ObjectHandle *DataFlowGraph::do_get_handle() const { return &_hnd; }

void DataFlowGraph::do_commit_fast() { _cnx_list.commit_fast(); }

std::int32_t DataFlowGraph::do_get_id() const { return _id; }

namespace {

// The pin must lie below the plug-in's pin count in that direction.
int check_audio_pin(const PluginListInterface &plug_list, std::int32_t plug_id, kiv::smev::PinDir dir, int pin) {
  const PluginInterface &plug = plug_list.use_plugin(plug_id);
  PluginAudioConf conf;
  int nbr_data_in = 0;
  int nbr_data_out = 0;
  const int ret = plug.get_pin_conf(conf, nbr_data_in, nbr_data_out);
  if (ret != Err_OK) {
    return ret;
  }
  const int nbr_pins = conf.get_nbr_pins(dir);
  if (pin < 0 || pin >= nbr_pins) {
    KIV_LOG_ERR("check_audio_pin(): Pin %2% out of range (plug-in id=%1%, pins=%3%, type=%4%).", plug_id, pin,
                nbr_pins, plug.get_unique_id().c_str());
    return Err_PIN_INDEX_OUT_OF_RANGE;
  }
  return Err_OK;
}

} // namespace

int DataFlowGraph::do_add_cnx(std::int32_t &id, const FlowGraphCnxTypeInterface &type, const FlowGraphCnxEnd &src,
                              const FlowGraphCnxEnd &dest) {
  const std::int32_t src_id = src.get_ref_id();
  const int src_pin = src.get_pin_index();
  const std::int32_t dest_id = dest.get_ref_id();
  const int dest_pin = dest.get_pin_index();

  const auto &doc = dynamic_cast<const DataDocument &>(_data_core.use_doc_handle().use_latest());
  if (!DocToolboxPriv::is_plugin_existing(doc, src_id, true)) {
    KIV_LOG_ERR("do_add_cnx(): Source plug-in %1% does not exist.", src_id);
    return Err_PLUGIN_ID_NOT_FOUND;
  }
  if (!DocToolboxPriv::is_plugin_existing(doc, dest_id, true)) {
    KIV_LOG_ERR("do_add_cnx(): Destination plug-in %1% does not exist.", dest_id);
    return Err_PLUGIN_ID_NOT_FOUND;
  }
  if (src_pin < 0 || dest_pin < 0) {
    if (src_pin < 0) {
      KIV_LOG_ERR("do_add_cnx(): Pin %2% out of range (source plug-in %1%).", src_id, src_pin);
    }
    if (dest_pin < 0) {
      KIV_LOG_ERR("do_add_cnx(): Pin %2% out of range (destination plug-in %1%).", dest_id, dest_pin);
    }
    return Err_PIN_INDEX_OUT_OF_RANGE;
  }

  GraphCycleCheck cycle_check;
  const long nbr_cnx = _cnx_list.get_nbr_elt();
  for (long pos = 0; pos < nbr_cnx; ++pos) {
    const FlowGraphCnxInterface &cnx = _cnx_list.use_elt_by_pos(pos);
    const std::int32_t cnx_src_id = cnx.get_src_end().get_ref_id();
    const std::int32_t cnx_dest_id = cnx.get_dest_end().get_ref_id();
    cycle_check.add_node(cnx_src_id);
    cycle_check.add_node(cnx_dest_id);
    cycle_check.add_cnx(cnx_src_id, cnx_dest_id);
  }
  cycle_check.add_node(src_id);
  cycle_check.add_node(dest_id);
  cycle_check.add_cnx(src_id, dest_id);
  if (!cycle_check.check_cycles()) {
    KIV_LOG_ERR("do_add_cnx(): Connecting plug-ins %1% to %2% causes a cycle in the plug-in graph.", src_id,
                dest_id);
    return Err_CYCLE_NOT_ALLOWED;
  }

  const bool audio_flag = (type.get_type() == FlowGraphCnxTypeInterface::Type_AUDIO);
  if (audio_flag) {
    const PluginListInterface &plug_list = doc.use_plugin_list();
    int ret = check_audio_pin(plug_list, src_id, kiv::smev::PinDir_OUT, src_pin);
    if (ret == Err_OK) {
      ret = check_audio_pin(plug_list, dest_id, kiv::smev::PinDir_IN, dest_pin);
    }
    if (ret != Err_OK) {
      return ret;
    }
  }

  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    CnxList::HandleSPtr hnd_sptr(new ObjectHandle);
    auto cnx_uptr = std::make_unique<DataFlowGraphCnx>(*hnd_sptr, _data_core, _hnd, type, src, dest);
    const std::int32_t cnx_id = cnx_uptr->get_id();
    hnd_sptr->attach(*cnx_uptr.release());
    if (!audio_flag) {
      return Err_NON_AUDIO_CONNECTION;
    }
    FlowGraph::Cnx flat;
    flat._id = cnx_id;
    flat._src._id = src_id;
    flat._src._pin = src_pin;
    flat._dest._id = dest_id;
    flat._dest._pin = dest_pin;
    flat._volume = dynamic_cast<const FlowGraphCnxTypeAudio &>(type).get_gain();
    _data_core.flow_graph_add_or_replace_cnx(flat);
    const int ret = _cnx_list.add_elt_check(hnd_sptr);
    if (ret != Err_OK) {
      return ret;
    }
    _data_core.update_audio_proc(false);
    guard.commit_fast();
    // Only a connection that exists is named to the caller.
    id = cnx_id;
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_cnx(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataFlowGraph::do_remove_cnx(std::int32_t id) {
  const long pos = _cnx_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    _data_core.flow_graph_remove_cnx(id);
    _cnx_list.remove_elt_by_pos(pos);
    _data_core.update_audio_proc(false);
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_remove_cnx(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataFlowGraph::do_get_nbr_cnx() const { return static_cast<int>(_cnx_list.get_nbr_elt()); }

std::int32_t DataFlowGraph::do_get_cnx_id(int index) const { return _cnx_list.get_id_at(index); }

const FlowGraphCnxInterface &DataFlowGraph::do_use_cnx(std::int32_t id) const { return _cnx_list.use_elt_by_id(id); }

FlowGraphCnxInterface &DataFlowGraph::do_use_cnx(std::int32_t id) { return _cnx_list.use_elt_by_id(id); }

} // namespace kiv::lurn
