#include "kiv/tolk/TableDesc.h"

#include "kiv/sys/CritSec.h"
#include "kiv/sys/Mutex.h"
#include "kiv/tolk/StateDescMaster.h"
#include "kiv/tolk/TableDescManager.h"

#include <map>

namespace kiv::tolk {

namespace {

// Member → column name, for the whole process. Names are code constants and
// outlive every description.
struct ColDescNameMap {
  kiv::sys::Mutex _mutex;
  std::map<TableDesc::ColDesc, const char *> _map;
};

ColDescNameMap &use_col_desc_name_map() {
  static ColDescNameMap map;
  return map;
}

} // namespace

TableDesc::TableDesc() { TableDescManager::use_instance().add_table(*this); }

TableDesc::~TableDesc() { TableDescManager::use_instance().remove_table(*this); }

std::string TableDesc::get_full_name() const {
  if (_db_name_0 != nullptr) {
    return std::string(_db_name_0) + "_" + _tbl_name_0;
  }
  return _tbl_name_0;
}

StateBase *TableDesc::create_state(int nbr_col, const char *const *value_0_arr,
                                   const char *const *col_name_0_arr) const {
  if (_state_desc_master_ptr == nullptr) {
    return nullptr;
  }
  return _state_desc_master_ptr->create(nbr_col, value_0_arr, col_name_0_arr);
}

const char *TableDesc::get_col_name(const ColDesc &desc) {
  ColDescNameMap &map = use_col_desc_name_map();
  kiv::sys::CritSec guard(map._mutex);
  const auto it = map._map.find(desc);
  return it == map._map.end() ? nullptr : it->second;
}

void TableDesc::register_col(const ColDesc &desc, const char *name_0) {
  ColDescNameMap &map = use_col_desc_name_map();
  kiv::sys::CritSec guard(map._mutex);
  map._map[desc] = name_0;
}

} // namespace kiv::tolk
