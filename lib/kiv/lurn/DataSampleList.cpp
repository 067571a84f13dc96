#include "kiv/lurn/DataSampleList.h"

#include "kiv/lurn/DataSample.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/odbg/Log.h"

#include <exception>
#include <memory>

namespace kiv::lurn {

DataSampleList::DataSampleList(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataSampleList::DataSampleList(const DataSampleList &other)
    : HandleAttachableInterface(), DocObjectInterface(), SampleListInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _sample_list(other._sample_list) {}

HandleAttachableInterface *DataSampleList::do_clone() const { return new DataSampleList(*this); }

ObjectHandle *DataSampleList::do_get_handle() const { return &_hnd; }

void DataSampleList::do_commit_fast() { _sample_list.commit_fast(); }

std::int32_t DataSampleList::do_get_id() const { return _id; }

bool DataSampleList::is_sample_existing_from_param_id(std::int64_t param_id) const {
  for (long pos = 0; pos < _sample_list.get_nbr_elt(); ++pos) {
    if (_sample_list.use_elt_by_pos(pos).get_param_id() == param_id) {
      return true;
    }
  }
  return false;
}

int DataSampleList::do_add_sample(std::int32_t &id, std::int32_t cache_id, std::int64_t param_id) {
  if (is_sample_existing_from_param_id(param_id)) {
    return Err_SPL_PARAM_ID_ALREADY_EXISTS;
  }
  try {
    SampleList::HandleSPtr hnd_sptr(new ObjectHandle);
    auto spl_uptr = std::make_unique<DataSample>(*hnd_sptr, _data_core, _hnd, cache_id, param_id);
    const std::int32_t spl_id = spl_uptr->get_id();
    hnd_sptr->attach(*spl_uptr.release());
    const int ret = _sample_list.add_elt_check(hnd_sptr);
    if (ret == Err_OK) {
      id = spl_id;
    }
    return ret;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_sample(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataSampleList::do_remove_sample(std::int32_t id) {
  const long pos = _sample_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  _sample_list.remove_elt_by_pos(pos);
  return Err_OK;
}

int DataSampleList::do_get_nbr_samples() const { return static_cast<int>(_sample_list.get_nbr_elt()); }

std::int32_t DataSampleList::do_get_sample_id(int index) const { return _sample_list.get_id_at(index); }

const SampleInterface &DataSampleList::do_use_sample(std::int32_t id) const { return _sample_list.use_elt_by_id(id); }

SampleInterface &DataSampleList::do_use_sample(std::int32_t id) { return _sample_list.use_elt_by_id(id); }

} // namespace kiv::lurn
