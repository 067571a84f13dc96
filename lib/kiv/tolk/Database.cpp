#include "kiv/tolk/Database.h"

#include "kiv/odbg/Log.h"
#include "kiv/tolk/Err.h"

#include <sqlite3.h>

namespace kiv::tolk {

Database::Database() : _thread_id(std::this_thread::get_id()) {}

Database::~Database() { close(); }

int Database::open(const std::string &path_utf8) {
  close();
  if (sqlite3_open(path_utf8.c_str(), &_db_ptr) != SQLITE_OK) {
    KIV_LOG_ERR("sqlite3_open failed : '%1%'",
                _db_ptr != nullptr ? sqlite3_errmsg(_db_ptr) : "out of memory");
    close();
    return Err_SQLITE_ERROR;
  }
  return Err_OK;
}

void Database::close() {
  if (_db_ptr != nullptr) {
    sqlite3_close_v2(_db_ptr);
    _db_ptr = nullptr;
  }
}

int Database::exec(const Expr &expr) { return exec(kiv::util::Delegate(), expr); }

int Database::exec(const kiv::util::Delegate &delegate, const Expr &expr) {
  if (_running_expr_flag) {
    KIV_LOG_ERR("Database::exec(): A statement is already running.");
    return Err_SQLITE_ERROR;
  }
  _delegate = delegate;
  const int ret = run(expr);
  _delegate.reset();
  return ret;
}

int Database::exec(const ExprList &expr_list) {
  for (const Expr &expr : expr_list) {
    if (const int ret = exec(expr); ret != Err_OK) {
      return ret;
    }
  }
  return Err_OK;
}

bool Database::has(const Expr &expr) {
  _has_at_least_one_line_flag = false;
  const int ret = exec<Database, &Database::count_line>(*this, expr);
  return ret == Err_OK && _has_at_least_one_line_flag;
}

void Database::count_line(ResultRow & /*row*/) { _has_at_least_one_line_flag = true; }

int Database::run(const Expr &expr) {
  const std::string &txt = expr.to_string();
  if (txt.empty()) {
    return Err_OK;
  }
  if (_running_expr_flag) {
    KIV_LOG_ERR("Database::exec(): A statement is already running.");
    return Err_SQLITE_ERROR;
  }
  if (_db_ptr == nullptr) {
    KIV_LOG_ERR("Database::exec(): No open database.");
    return Err_SQLITE_ERROR;
  }
  _running_expr_flag = true;
  sqlite3_stmt *stmt_ptr = nullptr;
  int code = sqlite3_prepare_v2(_db_ptr, txt.c_str(), -1, &stmt_ptr, nullptr);
  if (code == SQLITE_OK && stmt_ptr != nullptr) {
    const Expr::ParameterArr &param_arr = expr.get_parameter_arr();
    for (std::size_t i = 0; i < param_arr.size() && code == SQLITE_OK; ++i) {
      code = sqlite3_bind_text(stmt_ptr, static_cast<int>(i + 1), param_arr[i].data(),
                               static_cast<int>(param_arr[i].size()), SQLITE_TRANSIENT);
    }
    if (code == SQLITE_OK) {
      code = sqlite3_step(stmt_ptr);
    }
    if (code == SQLITE_ROW) {
      const int nbr_col = sqlite3_column_count(stmt_ptr);
      std::vector<const char *> name_arr(static_cast<std::size_t>(nbr_col));
      std::vector<const char *> value_arr(static_cast<std::size_t>(nbr_col));
      for (int c = 0; c < nbr_col; ++c) {
        name_arr[static_cast<std::size_t>(c)] = sqlite3_column_name(stmt_ptr, c);
      }
      while (code == SQLITE_ROW) {
        for (int c = 0; c < nbr_col; ++c) {
          value_arr[static_cast<std::size_t>(c)] =
              reinterpret_cast<const char *>(sqlite3_column_text(stmt_ptr, c));
        }
        ResultRow row;
        row._nbr_col = nbr_col;
        row._value_0_arr = value_arr.data();
        row._col_name_0_arr = name_arr.data();
        _delegate.param_ref_signal(row);
        code = row._err != 0 ? SQLITE_ABORT : sqlite3_step(stmt_ptr);
      }
    }
  }
  sqlite3_finalize(stmt_ptr);
  _running_expr_flag = false;
  if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) {
    KIV_LOG_ERR("sqlite3_exec failed with error #%1%", code);
    KIV_LOG_ERR("expr : '%1%'", txt.c_str());
  }
  return (code == SQLITE_OK || code == SQLITE_DONE) ? Err_OK : Err_SQLITE_ERROR;
}

} // namespace kiv::tolk
