#include "kiv/lurn/DataSample.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/odbg/Log.h"

#include <stdexcept>

namespace kiv::lurn {

DataSample::DataSample(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                       std::int32_t cache_id, std::int64_t param_id)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent),
      _param_id(param_id) {
  if (update_file_info(cache_id) != Err_OK) {
    KIV_LOG_ERR("ctor(): Cannot register sample file (cache id %1%, param id %2%)", cache_id, param_id);
    throw std::runtime_error("kiv::lurn::DataSample::DataSample(): Cannot register sample file.");
  }
}

DataSample::DataSample(const DataSample &other)
    : HandleAttachableInterface(), DocObjectInterface(), SampleInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _param_id(other._param_id),
      _cache_id(other._cache_id) {}

HandleAttachableInterface *DataSample::do_clone() const { return new DataSample(*this); }

ObjectHandle *DataSample::do_get_handle() const { return &_hnd; }

void DataSample::do_commit_fast() {}

std::int32_t DataSample::do_get_id() const { return _id; }

std::int32_t DataSample::do_get_cache_id() const { return _cache_id; }

std::int64_t DataSample::do_get_param_id() const { return _param_id; }

int DataSample::do_replace_file(std::int32_t cache_id) { return update_file_info(cache_id); }

// Registering replaces the manager's entry, so the old file stays
// registered, as the published sample still names it, until the new one is.
int DataSample::update_file_info(std::int32_t cache_id) {
  const int ret = _data_core.spl_register_file(cache_id, _param_id);
  if (ret == Err_OK) {
    _cache_id = cache_id;
  }
  return ret;
}

} // namespace kiv::lurn
