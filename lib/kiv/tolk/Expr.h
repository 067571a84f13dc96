#pragma once

#include "kiv/tolk/Integer.h"
#include "kiv/tolk/Real.h"
#include "kiv/tolk/SqlConst.h"
#include "kiv/tolk/Text.h"

#include <string>
#include <vector>

namespace kiv::tolk {

class TableDesc;
class Expr;

template <class R, class V>
Expr col(V R::*member);

// One SQL statement built piece by piece. Text values become "?" with the
// value kept apart as a parameter, bound when the statement runs; statement
// texts and names are code constants (SqlConst, SqlName). Each operation
// appends and returns the expression, so calls chain; an operation taking
// another expression also takes its parameters, after its own.
//
// begin, commit, end and create_table_if_not_exists close the expression:
// later appends are refused (logged) and change nothing.
class Expr {
public:
  using ParameterArr = std::vector<std::string>;

  Expr() = default;
  explicit Expr(SqlConst txt);
  explicit Expr(const Text &val);
  explicit Expr(const Integer &val);
  explicit Expr(const Real &val);
  Expr(const Expr &other) = default;
  Expr &operator=(const Expr &other) = default;
  virtual ~Expr() = default;

  Expr &begin();  // "begin;\n"
  Expr &commit(); // "commit;\n"
  Expr &end();    // ";\n"
  Expr &insert_into(const TableDesc &table);
  Expr &insert_or_ignore_into(const TableDesc &table);
  Expr &delete_from(const TableDesc &table);
  Expr &select_every_col_from(const TableDesc &table);
  Expr &from(const TableDesc &table);
  Expr &select(const Expr &expr);
  Expr &where(const Expr &expr);
  Expr &values(const Expr &expr);
  Expr &create_table_if_not_exists(const TableDesc &table);
  // ", " + expr.
  Expr &operator|(const Expr &expr);
  // " and " + expr.
  Expr &operator&&(const Expr &expr);

  // Empties the text and the parameters; the expression is open again.
  void clear();
  const ParameterArr &get_parameter_arr() const { return _parameter_arr; }
  const std::string &to_string() const { return _str; }
  bool is_writable() const { return _writable_flag; }

private:
  friend Expr operator==(Expr lhs, const Expr &rhs);
  template <class R, class V>
  friend Expr col(V R::*member);

  // A registered column name (a code constant); empty and logged for null.
  static Expr from_col_name(const char *name_0);

  void append(const char *txt_0);
  void append(const std::string &txt);
  void append(const Expr &expr);
  bool check_writable() const;

  std::string _str;
  ParameterArr _parameter_arr;
  bool _writable_flag = true;
};

// A new expression a + ", " + b.
Expr operator|(const Expr &a, const Expr &b);
// lhs + "=" + rhs. A value, not a comparison: it builds a condition.
Expr operator==(Expr lhs, const Expr &rhs);

} // namespace kiv::tolk
