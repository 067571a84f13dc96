#include "kiv/mesk/SplCache.h"

#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtDesc.h"
#include "kiv/odbg/Log.h"

#include <mutex>

namespace kiv::mesk {

namespace {

using Guard = std::lock_guard<kiv::sys::Mutex>;
constexpr int LVL_ERR = kiv::odbg::Debugger::Level_ERROR;
constexpr int LVL_WARN = kiv::odbg::Debugger::Level_WARNING;

} // namespace

SplCache::SplCache(kiv::sys::Mutex &mutex_rt, kiv::sys::Mutex &mutex_cache, SplFileMgr &file_mgr)
    : _file_mgr(file_mgr), _mutex_cache(mutex_cache), _mutex_rt(mutex_rt), _mem_pool(mutex_rt),
      _file_pool(mutex_rt) {}

SplCache::~SplCache() {
  std::vector<std::int32_t> ids;
  _file_pool.list_files(ids);
  for (const std::int32_t id : ids) {
    close_file(id);
  }
}

// ---- Memory -----------------------------------------------------------------

int SplCache::set_memory(std::int64_t mem_norm, std::int64_t mem_rec, std::int32_t cell_size) {
  Guard lock(_mutex_cache);
  if (!_file_pool.is_empty()) {
    KIV_LOG_ERR("set_memory(): Files are open; memory can only be added.");
    return Err_FILE_ALREADY_OPENED;
  }
  _mem_pool.clear();
  {
    Guard lock_rt(_mutex_rt);
    _cell_list_norm.clear();
    _cell_list_rec_free.clear();
    _cell_list_rec_used.clear();
  }
  const int ret = add_memory_internal(mem_norm, mem_rec, cell_size);
  if (ret == 0) {
    _cell_size = cell_size;
  }
  return ret;
}

int SplCache::add_memory(std::int64_t mem_norm, std::int64_t mem_rec) {
  Guard lock(_mutex_cache);
  return add_memory_internal(mem_norm, mem_rec, _cell_size);
}

int SplCache::add_memory_internal(std::int64_t mem_norm, std::int64_t mem_rec, std::int32_t cell_size) {
  std::int32_t first = 0;
  std::int32_t nbr = 0;
  const std::int64_t total = (mem_norm < 0 || mem_rec < 0) ? -1 : mem_norm + mem_rec;
  const int ret = _mem_pool.add_memory(total, cell_size, first, nbr);
  if (ret != 0) {
    return ret;
  }
  const std::int64_t nbr_rec = cell_size > 0 ? mem_rec / cell_size : 0;
  for (std::int32_t i = 0; i < nbr; ++i) {
    init_and_add_new_cell(first + i, i < nbr_rec ? SplCacheCell::Type_REC : SplCacheCell::Type_NORMAL);
  }
  return 0;
}

void SplCache::init_and_add_new_cell(std::int32_t index, SplCacheCell::Type type) {
  SplCacheCellTable &table = _mem_pool.use_cell_list();
  Guard lock_rt(_mutex_rt);
  table[std::size_t(index)]->init(type);
  if (type == SplCacheCell::Type_REC) {
    _cell_list_rec_free.push_back(table, index);
  } else {
    _cell_list_norm.push_front(table, index);
  }
}

void SplCache::collect_statistics(SplCacheStat &stat) const {
  stat.clear();
  Guard lock(_mutex_cache);
  // The real-time side changes cells too: read them while it is out.
  Guard lock_rt(_mutex_rt);
  for (const auto &cell_sptr : _mem_pool.use_cell_list()) {
    const SplCacheCell &cell = *cell_sptr;
    const int type = cell.get_type();
    if (type < 0 || type >= SplCacheCell::Type_NBR_ELT) {
      continue;
    }
    ++stat._cell_arr[type][cell.get_status()];
    if (type != SplCacheCell::Type_REC && cell.has_been_read()) {
      ++stat._read_arr[type];
    }
  }
}

// ---- Cell policy (callers hold the real-time mutex, or are the real-time side) -

void SplCache::free_normal_cell(std::int32_t index) {
  SplCacheCell &cell = use_cell(index);
  if (cell.get_status() != SplCacheCell::Status_FREE) {
    SplCacheFileDesc *desc_ptr = _file_pool.find_file_rt(cell.get_file_id());
    if (desc_ptr != nullptr && !desc_ptr->is_creating()) {
      auto &list = desc_ptr->use_cell_index_list();
      const std::int32_t block = cell.get_block_index();
      if (block >= 0 && std::size_t(block) < list.size() && list[std::size_t(block)] == index) {
        list[std::size_t(block)] = -1;
      }
    }
  }
  cell.free_cell();
}

void SplCache::refresh_cell(std::int32_t index) {
  _cell_list_norm.move_to_back(_mem_pool.use_cell_list(), index);
}

std::int32_t SplCache::use_lru_cell() {
  const std::int32_t index = _cell_list_norm.get_head_index();
  _cell_list_norm.move_to_back(_mem_pool.use_cell_list(), index);
  free_normal_cell(index);
  return index;
}

std::int32_t SplCache::free_and_use_lru_cell() {
  const std::int32_t index = _cell_list_norm.pop_front(_mem_pool.use_cell_list());
  free_normal_cell(index);
  return index;
}

void SplCache::unlock_cells(SplCacheFileDesc &desc) {
  auto &list = desc.use_cell_index_list();
  for (std::size_t b = 0; b < list.size(); ++b) {
    // The real-time side changes the entries: read each under the lock.
    Guard lock_rt(_mutex_rt);
    const std::int32_t index = list[b];
    if (index < 0) {
      continue;
    }
    SplCacheCell &cell = use_cell(index);
    if (cell.get_type() == SplCacheCell::Type_LOCKED) {
      cell.unlock();
      _cell_list_norm.push_back(_mem_pool.use_cell_list(), index);
    }
  }
}

bool SplCache::check_cell_list_rec_used() const {
  for (std::int32_t i = _cell_list_rec_used.get_head_index(); i >= 0; i = use_cell(i).get_next_cell()) {
    if (use_cell(i).get_status() == SplCacheCell::Status_FREE) {
      return false;
    }
  }
  return true;
}

// ---- Lock, unlock, invalidate ---------------------------------------------------

int SplCache::check_range(const char *op_0, std::int32_t file_id, std::int64_t pos, std::int32_t len,
                          SplCacheFileDesc::SPtr &desc) const {
  if (!_file_pool.find_file(file_id, desc)) {
    KIV_LOG_ERR("%1%(): Unknown file id %2%", op_0, file_id);
    return Err_UNKNOWN_FILE_ID;
  }
  if (!desc->use_handle().is_len_fixed()) {
    const bool lock_flag = std::string(op_0) == "lock_data";
    KIV_LOG_ERR(lock_flag ? "%1%(): File \"%2%\" cannot have its data locked."
                          : "%1%(): File \"%2%\" cannot have its data invalidated.",
                op_0, desc->get_pathname().c_str());
    return Err_FILE_DATA_NOT_LOCKABLE;
  }
  if (pos < 0 || len < 0 || pos + len > desc->get_length()) {
    KIV_LOG_ERR("%1%(): Requested data is out of range (block end: %3%, file len: %4%, file \"%2%\").", op_0,
                desc->get_pathname().c_str(), static_cast<long long>(pos + len),
                static_cast<long long>(desc->get_length()));
    return Err_OUT_OF_FILE;
  }
  return 0;
}

int SplCache::lock_data(std::int32_t file_id, std::int64_t pos, std::int32_t len) {
  Guard lock(_mutex_cache);
  SplCacheFileDesc::SPtr desc;
  const int ret = check_range("lock_data", file_id, pos, len, desc);
  if (ret != 0) {
    return ret;
  }
  std::int32_t first = 0;
  std::int32_t count = 0;
  desc->compute_block_covering(first, count, pos, len);
  auto &list = desc->use_cell_index_list();
  bool shortage = false;
  for (std::int32_t b = first; b < first + count; ++b) {
    if (std::size_t(b) >= list.size()) {
      break;
    }
    Guard lock_rt(_mutex_rt);
    SplCacheCellTable &table = _mem_pool.use_cell_list();
    const std::int32_t index = list[std::size_t(b)];
    if (index >= 0) {
      SplCacheCell &cell = use_cell(index);
      if (cell.get_type() == SplCacheCell::Type_NORMAL) {
        _cell_list_norm.remove(table, index);
        cell.lock();
      }
    } else if (_cell_list_norm.is_empty()) {
      shortage = true;
    } else {
      const std::int32_t new_index = free_and_use_lru_cell();
      use_cell(new_index).request_data(true, file_id, b, desc->get_nbr_chn(), desc->get_length());
      list[std::size_t(b)] = new_index;
    }
  }
  if (shortage) {
    KIV_LOG(LVL_WARN, "lock_data(): Not enough available cell to lock all data for file \"%1%\"",
            desc->get_pathname().c_str());
  }
  return 0;
}

int SplCache::unlock_data(std::int32_t file_id) {
  Guard lock(_mutex_cache);
  SplCacheFileDesc::SPtr desc;
  if (!_file_pool.find_file(file_id, desc)) {
    KIV_LOG_ERR("unlock_data(): Unknown file id %1%", file_id);
    return Err_UNKNOWN_FILE_ID;
  }
  if (!desc->use_handle().is_len_fixed()) {
    KIV_LOG_ERR("unlock_data(): File \"%1%\" cannot have its data unlocked.", desc->get_pathname().c_str());
    return Err_FILE_DATA_NOT_LOCKABLE;
  }
  unlock_cells(*desc);
  return 0;
}

int SplCache::invalidate_data(std::int32_t file_id, std::int64_t pos, std::int32_t len) {
  Guard lock(_mutex_cache);
  SplCacheFileDesc::SPtr desc;
  const int ret = check_range("invalidate_data", file_id, pos, len, desc);
  if (ret != 0) {
    return ret;
  }
  std::int32_t first = 0;
  std::int32_t count = 0;
  desc->compute_block_covering(first, count, pos, len);
  auto &list = desc->use_cell_index_list();
  for (std::int32_t b = first; b < first + count && std::size_t(b) < list.size(); ++b) {
    Guard lock_rt(_mutex_rt);
    const std::int32_t index = list[std::size_t(b)];
    if (index < 0) {
      continue;
    }
    SplCacheCell &cell = use_cell(index);
    if (cell.get_status() != SplCacheCell::Status_MOVING) {
      cell.request_data(cell.get_type() == SplCacheCell::Type_LOCKED, file_id, b, desc->get_nbr_chn(),
                        desc->get_length());
    }
  }
  return 0;
}

// ---- Background pass ------------------------------------------------------------

bool SplCache::do_run_slice() {
  check_cells_write();
  return check_cells_read();
}

void SplCache::write_rec_cell(SplCacheFileDesc &desc, std::int32_t block, std::int32_t len,
                              const DataType *data_ptr, const char *op_0) {
  const int ret = desc.use_handle().write_block(data_ptr, desc.compute_block_pos(block), len);
  if (ret != 0) {
    KIV_LOG_ERR("%1%(): Cannot write recorded data (file \"%2%\", block %3%, code %4%).", op_0,
                desc.get_pathname().c_str(), block, ret);
    desc.note_write_err(ret);
  }
}

void SplCache::check_cells_write() {
  Guard lock(_mutex_cache);
  SplCacheCellTable &table = _mem_pool.use_cell_list();
  for (;;) {
    std::int32_t index = -1;
    std::int32_t file_id = 0;
    std::int32_t block = -1;
    std::int32_t len = 0;
    DataType *data_ptr = nullptr;
    {
      Guard lock_rt(_mutex_rt);
      index = _cell_list_rec_used.get_head_index();
      if (index < 0 || use_cell(index).get_status() != SplCacheCell::Status_FULL) {
        return;
      }
      SplCacheCell &cell = use_cell(index);
      file_id = cell.get_file_id();
      block = cell.get_block_index();
      len = cell.get_content_len();
      data_ptr = cell.use_data();
      cell.start_transfer();
      _cell_list_rec_used.move_to_back(table, index);
    }
    SplCacheFileDesc::SPtr desc;
    if (_file_pool.find_file(file_id, desc)) {
      write_rec_cell(*desc, block, len, data_ptr, "check_cells_write");
    } else {
      KIV_LOG_ERR("check_cells_write(): Unknown file id %1%", file_id);
    }
    Guard lock_rt(_mutex_rt);
    use_cell(index).free_cell();
    _cell_list_rec_used.remove(table, index);
    _cell_list_rec_free.push_front(table, index);
  }
}

bool SplCache::check_cells_read() {
  Guard lock(_mutex_cache);
  SplCacheCellTable &table = _mem_pool.use_cell_list();
  std::int64_t total = 0;
  const std::size_t nbr_cells = table.size();
  for (std::size_t i = 0; i < nbr_cells; ++i) {
    const std::int32_t index = std::int32_t(i);
    std::int32_t file_id = 0;
    std::int32_t block = -1;
    std::int32_t len = 0;
    DataType *data_ptr = nullptr;
    {
      Guard lock_rt(_mutex_rt);
      SplCacheCell &cell = use_cell(index);
      if (cell.get_type() == SplCacheCell::Type_REC || cell.get_status() != SplCacheCell::Status_REQUESTED) {
        continue;
      }
      file_id = cell.get_file_id();
      block = cell.get_block_index();
      len = cell.get_content_len();
      data_ptr = cell.use_data();
      cell.start_transfer();
      if (cell.get_type() == SplCacheCell::Type_NORMAL) {
        _cell_list_norm.move_to_back(table, index);
      }
    }
    SplCacheFileDesc::SPtr desc;
    int ret = 0;
    if (_file_pool.find_file(file_id, desc)) {
      total += len;
      ret = desc->use_handle().read_block(data_ptr, desc->compute_block_pos(block), len);
    } else {
      KIV_LOG_ERR("check_cells_read(): Unknown file id %1%", file_id);
      ret = Err_UNKNOWN_FILE_ID;
    }
    bool too_few = false;
    {
      Guard lock_rt(_mutex_rt);
      SplCacheCell &cell = use_cell(index);
      const bool same = cell.get_file_id() == file_id && cell.get_block_index() == block &&
                        cell.get_status() == SplCacheCell::Status_MOVING;
      if (!same) {
        too_few = ret == 0;
      } else if (ret == 0) {
        cell.signal_load_complete();
      } else if (cell.inc_fail_count() < MAX_READ_FAILURES) {
        // Asked again: the next pass retries it.
        cell.request_data(cell.get_type() == SplCacheCell::Type_LOCKED, file_id, block, cell.get_nbr_chn(),
                          desc.get() != nullptr ? desc->get_length() : 0);
      } else {
        // Given up: the block has no cell until someone asks for it again.
        if (cell.get_type() == SplCacheCell::Type_LOCKED) {
          cell.unlock();
          _cell_list_norm.push_front(table, index);
        } else {
          _cell_list_norm.move_to_front(table, index);
        }
        free_normal_cell(index);
      }
    }
    if (too_few) {
      KIV_LOG(LVL_WARN, "check_cells_read(): too few cells!");
    }
    if (ret != 0 && desc.get() != nullptr) {
      KIV_LOG_ERR("check_cells_read(): Cannot read file \"%1%\" (block %2%, code %3%).",
                  desc->get_pathname().c_str(), block, ret);
    }
    if (total >= _max_samples_read_per_pass) {
      return true;
    }
  }
  return false;
}

// ---- Files ------------------------------------------------------------------------

int SplCache::open_common(Kind kind, std::int32_t &file_id, const std::string &pathname, bool write_flag,
                          const SplFileExtData *ext_ptr, const SplFileFmtDesc *fmt_ptr) {
  Guard lock(_mutex_cache);
  try {
    SplCacheFileDesc::SPtr desc(new SplCacheFileDesc);
    SplFileHnd &hnd = desc->use_handle();
    int ret = 0;
    switch (kind) {
    case Kind::OPEN:
      ret = hnd.open(_file_mgr, pathname.c_str(), write_flag);
      break;
    case Kind::COPY:
      ret = hnd.create_copy(_file_mgr, pathname.c_str(), *ext_ptr);
      break;
    case Kind::NEW:
      ret = hnd.create_new(_file_mgr, pathname.c_str(), *fmt_ptr, 0);
      break;
    }
    if (ret != 0) {
      return ret;
    }
    const int nbr_chn = hnd.get_nbr_chn();
    if (nbr_chn < 1 || nbr_chn > _cell_size) {
      KIV_LOG_ERR("open_file(): File \"%1%\" has %2% channels; a cell holds 1 to %3%.", pathname.c_str(), nbr_chn,
                  _cell_size);
      hnd.close();
      return Err_VALUE_OUT_OF_RANGE;
    }
    const std::int32_t id = generate_new_id();
    desc->set_as_open(pathname, id, _cell_size, kind == Kind::NEW);
    ret = _file_pool.add_file(desc);
    if (ret == 0) {
      file_id = id;
    } else {
      hnd.close();
    }
    return ret;
  } catch (...) {
    switch (kind) {
    case Kind::OPEN:
      KIV_LOG_ERR("open_file(): Exception while opening file \"%1%\".", pathname.c_str());
      break;
    case Kind::COPY:
      KIV_LOG_ERR("create_file_copy(): Exception for file \"%1%\".", pathname.c_str());
      break;
    case Kind::NEW:
      KIV_LOG_ERR("create_file_new(): Exception for file \"%1%\".", pathname.c_str());
      break;
    }
    return Err_EXCEPTION;
  }
}

int SplCache::open_file(std::int32_t &file_id, const std::string &pathname, bool write_flag) {
  return open_common(Kind::OPEN, file_id, pathname, write_flag, nullptr, nullptr);
}

int SplCache::create_file_copy(std::int32_t &file_id, const std::string &pathname, const SplFileExtData &ext_data) {
  return open_common(Kind::COPY, file_id, pathname, true, &ext_data, nullptr);
}

int SplCache::create_file_new(std::int32_t &file_id, const std::string &pathname, const SplFileFmtDesc &fmt) {
  return open_common(Kind::NEW, file_id, pathname, true, nullptr, &fmt);
}

template <typename Fn>
int SplCache::with_file(const char *op_0, std::int32_t file_id, Fn &&fn) const {
  Guard lock(_mutex_cache);
  SplCacheFileDesc::SPtr desc;
  if (!_file_pool.find_file(file_id, desc)) {
    KIV_LOG_ERR("%1%(): Unknown file id %2%", op_0, file_id);
    return Err_UNKNOWN_FILE_ID;
  }
  return fn(*desc);
}

int SplCache::validate_new_data(std::int32_t file_id) {
  return with_file("validate_new_data", file_id, [&](SplCacheFileDesc &desc) {
    const int ret = desc.use_handle().validate_new_data();
    return desc.get_first_write_err() != 0 ? desc.get_first_write_err() : ret;
  });
}

int SplCache::close_file(std::int32_t file_id) {
  Guard lock(_mutex_cache);
  SplCacheFileDesc::SPtr desc;
  if (!_file_pool.find_file(file_id, desc)) {
    KIV_LOG_ERR("close_file(): Unknown file id %1%", file_id);
    return Err_UNKNOWN_FILE_ID;
  }
  SplFileHnd &hnd = desc->use_handle();
  if (hnd.is_len_fixed()) {
    unlock_cells(*desc);
  }
  int ret = _file_pool.remove_file(file_id);
  if (ret != 0) {
    return ret;
  }
  SplCacheCellTable &table = _mem_pool.use_cell_list();

  // Recorded cells of the file, complete or not, go to disk.
  std::int32_t cur = _cell_list_rec_used.get_head_index();
  while (cur >= 0) {
    std::int32_t found = -1;
    std::int32_t block = -1;
    std::int32_t len = 0;
    DataType *data_ptr = nullptr;
    {
      Guard lock_rt(_mutex_rt);
      std::int32_t next = cur;
      for (int n = 0; n < MAX_STRIDE && next >= 0; ++n) {
        const std::int32_t index = next;
        next = use_cell(index).get_next_cell();
        SplCacheCell &cell = use_cell(index);
        if (cell.get_file_id() == file_id && cell.get_status() != SplCacheCell::Status_FREE) {
          found = index;
          block = cell.get_block_index();
          len = cell.get_content_len();
          data_ptr = cell.use_data();
          cell.start_transfer();
          _cell_list_rec_used.move_to_back(table, index);
          break;
        }
      }
      cur = next;
    }
    if (found < 0) {
      continue;
    }
    write_rec_cell(*desc, block, len, data_ptr, "close_file");
    Guard lock_rt(_mutex_rt);
    use_cell(found).free_cell();
    _cell_list_rec_used.remove(table, found);
    _cell_list_rec_free.push_front(table, found);
  }

  for (std::size_t i = 0; i < table.size(); ++i) {
    Guard lock_rt(_mutex_rt);
    SplCacheCell &cell = *table[i];
    if (cell.get_type() == SplCacheCell::Type_REC || cell.get_status() == SplCacheCell::Status_FREE ||
        cell.get_file_id() != file_id) {
      continue;
    }
    if (cell.get_type() == SplCacheCell::Type_NORMAL) {
      _cell_list_norm.remove(table, std::int32_t(i));
    }
    cell.init(SplCacheCell::Type_NORMAL);
    _cell_list_norm.push_front(table, std::int32_t(i));
  }

  const int close_ret = hnd.close();
  desc->set_as_close();
  ret = desc->get_first_write_err() != 0 ? desc->get_first_write_err() : close_ret;
  return ret;
}

int SplCache::get_length(std::int32_t file_id, std::int64_t &len) const {
  return with_file("get_length", file_id, [&](SplCacheFileDesc &desc) {
    len = desc.get_length();
    return 0;
  });
}

int SplCache::get_nbr_chn(std::int32_t file_id, int &nbr_chn) const {
  return with_file("get_nbr_chn", file_id, [&](SplCacheFileDesc &desc) {
    nbr_chn = desc.get_nbr_chn();
    return 0;
  });
}

int SplCache::get_sample_freq(std::int32_t file_id, double &sample_freq) const {
  return with_file("get_sample_freq", file_id, [&](SplCacheFileDesc &desc) {
    sample_freq = desc.get_sample_freq();
    return 0;
  });
}

int SplCache::get_sample_format(std::int32_t file_id, SplFileBitFmt &fmt) const {
  return with_file("get_sample_format", file_id, [&](SplCacheFileDesc &desc) {
    fmt = desc.use_handle().get_sample_format();
    return 0;
  });
}

int SplCache::get_file_format(std::int32_t file_id, SplFileFmt &fmt) const {
  return with_file("get_file_format", file_id, [&](SplCacheFileDesc &desc) {
    fmt = desc.use_handle().get_file_format();
    return 0;
  });
}

int SplCache::get_data_provider(std::int32_t file_id, SplFileFmtCustomInterface *&provider_ptr) const {
  provider_ptr = nullptr;
  return with_file("get_data_provider", file_id, [&](SplCacheFileDesc &desc) {
    provider_ptr = desc.use_handle().get_data_provider();
    return 0;
  });
}

int SplCache::read_ext_data(std::int32_t file_id, SplFileExtData &ext_data) {
  return with_file("read_ext_data", file_id, [&](SplCacheFileDesc &desc) {
    return desc.use_handle().read_ext_data(ext_data);
  });
}

int SplCache::get_dates(std::int32_t file_id, kiv::sys::UtcTime &creation, kiv::sys::UtcTime &modification) {
  return with_file("get_dates", file_id, [&](SplCacheFileDesc &desc) {
    return desc.use_handle().get_dates(creation, modification);
  });
}

int SplCache::set_dates(std::int32_t file_id, const kiv::sys::UtcTime &creation,
                        const kiv::sys::UtcTime &modification) {
  return with_file("set_dates", file_id, [&](SplCacheFileDesc &desc) {
    return desc.use_handle().set_dates(creation, modification);
  });
}

bool SplCache::is_file_existing(std::int32_t file_id) const {
  // Under the cache mutex: a close on another control thread frees the map it reads.
  Guard lock(_mutex_cache);
  return _file_pool.find_file_rt(file_id) != nullptr;
}

void SplCache::list_open_files(std::vector<std::int32_t> &ids) const {
  Guard lock(_mutex_cache);
  _file_pool.list_files(ids);
}

// ---- Real-time side -------------------------------------------------------------------

int SplCache::do_prefetch_data(std::int32_t file_id, std::int64_t pos, std::int32_t len) {
  SplCacheFileDesc *desc_ptr = _file_pool.find_file_rt(file_id);
  if (desc_ptr == nullptr) {
    KIV_LOG_CACHE(LVL_ERR, "prefetch_data(): Unknown file id %1%", file_id);
    return Err_UNKNOWN_FILE_ID;
  }
  SplCacheFileDesc &desc = *desc_ptr;
  const std::int64_t file_len = desc.get_length();
  if (pos < 0 || len < 0 || pos + len > file_len) {
    KIV_LOG_CACHE(LVL_ERR, "prefetch_data(): End position %1% is out file (id %2%, len %3%)",
                  static_cast<long long>(pos + len), file_id, static_cast<long long>(file_len));
    return Err_OUT_OF_FILE;
  }
  if (desc.is_creating()) {
    // Its single entry is the recording cell, not block 0.
    KIV_LOG_CACHE(LVL_ERR, "prefetch_data(): File id %1% is being recorded", file_id);
    return Err_FILE_DATA_NOT_LOCKABLE;
  }
  std::int32_t first = 0;
  std::int32_t count = 0;
  desc.compute_block_covering(first, count, pos, len);
  auto &list = desc.use_cell_index_list();
  bool shortage = false;
  {
    Guard lock(_mutex_read);
    for (std::int32_t b = first; b < first + count && std::size_t(b) < list.size(); ++b) {
      const std::int32_t index = list[std::size_t(b)];
      if (index >= 0) {
        if (use_cell(index).get_type() == SplCacheCell::Type_NORMAL) {
          refresh_cell(index);
        }
      } else if (_cell_list_norm.is_empty()) {
        shortage = true;
      } else {
        const std::int32_t new_index = use_lru_cell();
        use_cell(new_index).request_data(false, file_id, b, desc.get_nbr_chn(), file_len);
        list[std::size_t(b)] = new_index;
      }
    }
  }
  if (shortage) {
    KIV_LOG_CACHE(LVL_WARN, "prefetch_data(): Not enough available cell to prefetch all data for file \"%1%\"",
                  desc.get_pathname().c_str());
  }
  return 0;
}

int SplCache::do_get_data(std::int32_t file_id, std::int64_t pos, std::int32_t len, SplCacheIteratorRead &it) {
  it = SplCacheIteratorRead();
  it._frame_pos = pos;
  it._frame_len = len;
  it._nbr_blocks = 0;
  SplCacheFileDesc *desc_ptr = _file_pool.find_file_rt(file_id);
  if (desc_ptr == nullptr) {
    KIV_LOG_CACHE(LVL_ERR, "get_data(): Unknown file id %1%", file_id);
    return Err_UNKNOWN_FILE_ID;
  }
  if (pos < 0 || len < 0) {
    KIV_LOG_CACHE(LVL_ERR, "get_data(): Negative range (pos %1%, len %2%, id %3%)", static_cast<long long>(pos),
                  len, file_id);
    return Err_OUT_OF_FILE;
  }
  if (desc_ptr->is_creating()) {
    // Its single entry is the recording cell, not block 0.
    return 0;
  }
  it._file_desc_ptr = desc_ptr;
  it._cache_ptr = this;
  std::int32_t first = 0;
  std::int32_t count = 0;
  desc_ptr->compute_block_covering(first, count, pos, len);
  it._block_pos = first;
  it._nbr_blocks = count < 0 ? 0 : count;
  const auto &list = desc_ptr->use_cell_index_list();
  {
    Guard lock(_mutex_read);
    for (std::int32_t b = first; b < first + it._nbr_blocks && std::size_t(b) < list.size(); ++b) {
      const std::int32_t index = list[std::size_t(b)];
      if (index >= 0) {
        SplCacheCell &cell = use_cell(index);
        cell.signal_read();
        if (cell.get_type() == SplCacheCell::Type_NORMAL) {
          refresh_cell(index);
        }
      }
    }
  }
  find_read_cell(it);
  return 0;
}

void SplCache::find_read_cell(SplCacheIteratorRead &it) {
  const SplCacheFileDesc &desc = *it._file_desc_ptr;
  const auto &list = desc.use_cell_index_list();
  Guard lock(_mutex_read);
  while (it._nbr_blocks > 0) {
    const std::int32_t b = it._block_pos;
    if (b >= 0 && std::size_t(b) < list.size()) {
      const std::int32_t index = list[std::size_t(b)];
      if (index >= 0) {
        const SplCacheCell &cell = use_cell(index);
        if (cell.get_status() == SplCacheCell::Status_FULL && cell.get_file_id() == desc.get_id() &&
            cell.get_block_index() == b) {
          it._cell_data = cell;
          it._cell_pos = desc.compute_block_pos(b);
          return;
        }
      }
    }
    ++it._block_pos;
    --it._nbr_blocks;
  }
}

void SplCacheIteratorRead::iterate() {
  if (_nbr_blocks <= 0) {
    return;
  }
  ++_block_pos;
  --_nbr_blocks;
  if (_nbr_blocks > 0) {
    _cache_ptr->find_read_cell(*this);
  }
}

int SplCache::do_push_data(std::int32_t file_id, std::int32_t len, SplCacheIteratorWrite &it) {
  it = SplCacheIteratorWrite();
  SplCacheFileDesc *desc_ptr = _file_pool.find_file_rt(file_id);
  if (desc_ptr == nullptr) {
    KIV_LOG_CACHE(LVL_ERR, "push_data(): Unknown file id %1%", file_id);
    return Err_UNKNOWN_FILE_ID;
  }
  if (!desc_ptr->is_creating()) {
    KIV_LOG_CACHE(LVL_ERR, "push_data(): File id %1% is not being recorded", file_id);
    return Err_FILE_DATA_NOT_LOCKABLE;
  }
  if (len < 0) {
    KIV_LOG_CACHE(LVL_ERR, "push_data(): Negative length %1% (id %2%)", len, file_id);
    return Err_OUT_OF_FILE;
  }
  it._file_desc_ptr = desc_ptr;
  it._cache_ptr = this;
  it._frame_pos = desc_ptr->get_length();
  it._frame_len = len;
  if (len == 0) {
    it._nbr_blocks = 0;
    return 0;
  }
  std::int32_t first = 0;
  std::int32_t count = 0;
  desc_ptr->compute_block_covering(first, count, it._frame_pos, len);
  it._block_pos = first;
  it._nbr_blocks = count;
  find_write_cell(it);
  return 0;
}

void SplCache::find_write_cell(SplCacheIteratorWrite &it) {
  if (it._nbr_blocks <= 0) {
    return;
  }
  SplCacheFileDesc &desc = *it._file_desc_ptr;
  std::int32_t nbr_frames = 0;
  SplCacheCell *cell_ptr =
      update_or_reserve_rec_cell(desc, it._block_pos, it._frame_pos + it._frame_len, nbr_frames);
  if (cell_ptr == nullptr) {
    it._block_pos += it._nbr_blocks;
    it._nbr_blocks = 0;
    it._cell_ptr = nullptr;
    return;
  }
  it._cell_ptr = cell_ptr;
  it._cell_pos = desc.compute_block_pos(it._block_pos);
  desc.push_new_data(nbr_frames);
}

void SplCacheIteratorWrite::iterate() {
  if (_nbr_blocks <= 0) {
    return;
  }
  ++_block_pos;
  --_nbr_blocks;
  _cache_ptr->find_write_cell(*this);
}

SplCacheCell *SplCache::update_or_reserve_rec_cell(SplCacheFileDesc &desc, std::int32_t block_index,
                                                   std::int64_t end_pos, std::int32_t &nbr_frames) {
  nbr_frames = 0;
  SplCacheCellTable &table = _mem_pool.use_cell_list();
  bool shortage = false;
  SplCacheCell *cell_ptr = nullptr;
  {
    Guard lock(_mutex_write);
    const std::int32_t cur = desc.get_rec_cell_index();
    if (cur >= 0) {
      SplCacheCell &cell = use_cell(cur);
      nbr_frames = cell.extend_rec(end_pos);
      if (cell.get_status() == SplCacheCell::Status_FULL) {
        _cell_list_rec_used.move_to_front(table, cur);
      }
      cell_ptr = &cell;
    } else if (_cell_list_rec_free.is_empty()) {
      shortage = true;
    } else {
      const std::int32_t index = _cell_list_rec_free.pop_front(table);
      desc.set_rec_cell_index(index);
      SplCacheCell &cell = use_cell(index);
      nbr_frames = cell.start_rec(desc.get_id(), block_index, desc.get_nbr_chn(), end_pos);
      if (cell.get_status() == SplCacheCell::Status_FULL) {
        _cell_list_rec_used.push_front(table, index);
      } else {
        _cell_list_rec_used.push_back(table, index);
      }
      cell_ptr = &cell;
    }
  }
  if (shortage) {
    KIV_LOG_CACHE(LVL_ERR, "update_or_reserve_rec_cell(): Not enough free memory.");
  }
  return cell_ptr;
}

} // namespace kiv::mesk
