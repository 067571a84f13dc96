#pragma once

#include "kiv/tolk/Expr.h"
#include "kiv/util/Delegate.h"

#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace kiv::tolk {

// One SQLite connection that runs one statement at a time and hands result
// rows to a callback. Failures are logged and returned as Err_SQLITE_ERROR;
// no exception leaves it. The object belongs to the thread that made it.
class Database {
public:
  // What the row callback receives. Arrays of _nbr_col texts, valid during
  // the call only; a value is null for SQL NULL. Set _err non-zero to stop
  // the statement (it then fails).
  struct ResultRow {
    int _nbr_col = 0;
    const char *const *_value_0_arr = nullptr;
    const char *const *_col_name_0_arr = nullptr;
    int _err = 0;
  };

  using ExprList = std::vector<Expr>;

  Database();
  Database(const Database &) = delete;
  Database &operator=(const Database &) = delete;
  virtual ~Database();

  // Closes any open connection first. 0, or Err_SQLITE_ERROR with
  // "sqlite3_open failed : '%1%'" logged.
  int open(const std::string &path_utf8);
  void close();
  bool is_open() const { return _db_ptr != nullptr; }

  // Runs the first statement of the text (the rest is ignored) with the
  // expression's parameters bound as texts. An empty text returns 0 without
  // touching the connection.
  int exec(const Expr &expr);
  // The same, signalling the delegate (a method taking a ResultRow
  // reference) once per row.
  int exec(const kiv::util::Delegate &delegate, const Expr &expr);
  template <class T, auto M>
  int exec(T &obj, const Expr &expr) {
    kiv::util::Delegate delegate;
    delegate.param_ref_set<T, ResultRow, M>(obj);
    return exec(delegate, expr);
  }
  // In order; the first failure is returned and the rest are not run.
  int exec(const ExprList &expr_list);
  // Whether the statement gave at least one row (false when it failed).
  bool has(const Expr &expr);

private:
  int run(const Expr &expr);
  void count_line(ResultRow &row);

  std::thread::id _thread_id;
  sqlite3 *_db_ptr = nullptr;
  bool _running_expr_flag = false;
  kiv::util::Delegate _delegate;
  bool _has_at_least_one_line_flag = false;
};

} // namespace kiv::tolk
