#include "kiv/tolk/TableDescManager.h"

#include "kiv/sys/CritSec.h"
#include "kiv/tolk/Database.h"
#include "kiv/tolk/Err.h"
#include "kiv/tolk/TableDesc.h"
#include "kiv/txt/out/Print.h"

#include <algorithm>

namespace kiv::tolk {

namespace {

// Formats each row as print_tables does; the text is dropped.
class RowPrinter {
public:
  void print_row(Database::ResultRow &row) {
    std::string line;
    for (int c = 0; c < row._nbr_col; ++c) {
      const char *val_0 = row._value_0_arr[c];
      kiv::txt::out::Print p;
      p.print("%1m20r% ").arg(val_0 != nullptr ? val_0 : "NULL");
      line += static_cast<const std::string &>(p);
    }
  }
};

} // namespace

void TableDescManager::add_table(TableDesc &table) {
  kiv::sys::CritSec guard(_mutex);
  _table_desc_ptr_arr.push_back(&table);
}

void TableDescManager::remove_table(TableDesc &table) {
  kiv::sys::CritSec guard(_mutex);
  std::erase(_table_desc_ptr_arr, &table);
}

TableDescManager::TableDescPtrArr TableDescManager::get_table_desc_ptr_arr() const {
  kiv::sys::CritSec guard(_mutex);
  return _table_desc_ptr_arr;
}

int TableDescManager::init_tables(Database &db) {
  for (TableDesc *table_ptr : get_table_desc_ptr_arr()) {
    Expr expr;
    expr.create_table_if_not_exists(*table_ptr);
    if (db.exec(expr) != Err_OK) {
      return -1;
    }
  }
  _inited_flag = true;
  return 0;
}

int TableDescManager::print_tables(Database &db) {
  RowPrinter printer;
  for (TableDesc *table_ptr : get_table_desc_ptr_arr()) {
    Expr expr;
    expr.select_every_col_from(*table_ptr).end();
    if (const int ret = db.exec<RowPrinter, &RowPrinter::print_row>(printer, expr); ret != 0) {
      return ret;
    }
  }
  return 0;
}

} // namespace kiv::tolk
