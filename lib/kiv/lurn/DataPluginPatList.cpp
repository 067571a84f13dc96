#include "kiv/lurn/DataPluginPatList.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"

#include <exception>
#include <memory>

namespace kiv::lurn {

DataPluginPatList::DataPluginPatList(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataPluginPatList::DataPluginPatList(const DataPluginPatList &other)
    : HandleAttachableInterface(), DocObjectInterface(), PluginPatListInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _pattern_list(other._pattern_list) {}

HandleAttachableInterface *DataPluginPatList::do_clone() const { return new DataPluginPatList(*this); }

ObjectHandle *DataPluginPatList::do_get_handle() const { return &_hnd; }

void DataPluginPatList::do_commit_fast() { _pattern_list.commit_fast(); }

std::int32_t DataPluginPatList::do_get_id() const { return _id; }

std::int32_t DataPluginPatList::get_plug_id() const {
  return dynamic_cast<const DocObjectInterface &>(_parent_ptr->use_latest()).get_id();
}

const DataPattern *DataPluginPatList::use_pattern_if_existing(std::int32_t id) const {
  return dynamic_cast<const DataPattern *>(_pattern_list.use_elt_by_id_if_existing(id));
}

int DataPluginPatList::do_get_nbr_patterns() const { return static_cast<int>(_pattern_list.get_nbr_elt()); }

std::int32_t DataPluginPatList::do_get_pattern_id(int index) const { return _pattern_list.get_id_at(index); }

const PatternInterface &DataPluginPatList::do_use_pattern(std::int32_t id) const {
  return _pattern_list.use_elt_by_id(id);
}

PatternInterface &DataPluginPatList::do_use_pattern(std::int32_t id) { return _pattern_list.use_elt_by_id(id); }

int DataPluginPatList::do_add_pattern(std::int32_t &id) {
  try {
    PatternList::HandleSPtr hnd_sptr(new ObjectHandle);
    auto pat_uptr = std::make_unique<DataPattern>(*hnd_sptr, _data_core, _hnd);
    const std::int32_t pat_id = pat_uptr->get_id();
    hnd_sptr->attach(*pat_uptr.release());
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    const int status = _pattern_list.add_elt_check(hnd_sptr);
    if (status == Err_OK) {
      _data_core.seq_add_pattern(get_plug_id(), pat_id);
      guard.commit_fast();
      id = pat_id;
    }
    return status;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_pattern(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataPluginPatList::do_remove_pattern(std::int32_t id) {
  const long pos = _pattern_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  try {
    const DataPattern *pat_ptr = use_pattern_if_existing(id);
    if (pat_ptr != nullptr && !pat_ptr->is_empty()) {
      return Err_NON_EMPTY_ELEMENT;
    }
    if (pat_ptr != nullptr && pat_ptr->is_referenced()) {
      return Err_REFERENCED_PATTERN;
    }
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    _pattern_list.remove_elt_by_pos(pos);
    _data_core.seq_remove_pattern(get_plug_id(), id);
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_remove_pattern(): Exception.");
    return Err_EXCEPTION;
  }
}

} // namespace kiv::lurn
