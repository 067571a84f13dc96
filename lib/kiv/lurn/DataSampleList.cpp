#include "kiv/lurn/DataSampleList.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"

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

int DataSampleList::do_add_sample(std::int32_t &, std::int32_t, std::int64_t) { return Err_STATE_ERROR; }

int DataSampleList::do_remove_sample(std::int32_t) { return Err_STATE_ERROR; }

int DataSampleList::do_get_nbr_samples() const { return static_cast<int>(_sample_list.get_nbr_elt()); }

std::int32_t DataSampleList::do_get_sample_id(int index) const { return _sample_list.get_id_at(index); }

const SampleInterface &DataSampleList::do_use_sample(std::int32_t id) const { return _sample_list.use_elt_by_id(id); }

SampleInterface &DataSampleList::do_use_sample(std::int32_t id) { return _sample_list.use_elt_by_id(id); }

} // namespace kiv::lurn
