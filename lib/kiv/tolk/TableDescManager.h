#pragma once

#include "kiv/sys/Mutex.h"
#include "kiv/util/SingletonBase.h"

#include <vector>

namespace kiv::tolk {

class Database;
class TableDesc;

// Every living table description, in construction order, so that a
// database can be given all its tables at once.
class TableDescManager : public kiv::util::SingletonBase<TableDescManager> {
public:
  using TableDescPtrArr = std::vector<TableDesc *>;

  // Called by the descriptions' constructors and destructors.
  void add_table(TableDesc &table);
  void remove_table(TableDesc &table);

  // Runs create_table_if_not_exists for every description in order: 0 and
  // inited, or -1 at the first failure (the rest are not run).
  int init_tables(Database &db);
  bool is_inited() const { return _inited_flag; }
  // Reads every table and formats each row ("%1m20r% " per value, "NULL"
  // for null); the text is kept nowhere. 0 or the first failure.
  int print_tables(Database &db);

  // A copy of the list, for walking it while descriptions come and go.
  TableDescPtrArr get_table_desc_ptr_arr() const;

private:
  friend class kiv::util::SingletonBase<TableDescManager>;
  TableDescManager() = default;

  kiv::sys::Mutex _mutex;
  TableDescPtrArr _table_desc_ptr_arr;
  bool _inited_flag = false;
};

} // namespace kiv::tolk
