#include "kiv/tolk/Expr.h"

#include "kiv/odbg/Log.h"
#include "kiv/tolk/TableDesc.h"

namespace kiv::tolk {

Expr::Expr(SqlConst txt) { _str = txt.c_str(); }

Expr::Expr(const Text &val) {
  _str = "?";
  _parameter_arr.push_back(val._val);
}

Expr::Expr(const Integer &val) { _str = val.to_string(); }

Expr::Expr(const Real &val) { _str = val.to_string(); }

bool Expr::check_writable() const {
  if (!_writable_flag) {
    KIV_LOG_ERR("Expr::append(): The expression is closed.");
  }
  return _writable_flag;
}

void Expr::append(const char *txt_0) {
  if (check_writable()) {
    _str += txt_0;
  }
}

void Expr::append(const std::string &txt) {
  if (check_writable()) {
    _str += txt;
  }
}

void Expr::append(const Expr &expr) {
  if (check_writable()) {
    _str += expr._str;
    _parameter_arr.insert(_parameter_arr.end(), expr._parameter_arr.begin(), expr._parameter_arr.end());
  }
}

Expr Expr::from_col_name(const char *name_0) {
  Expr expr;
  if (name_0 == nullptr) {
    KIV_LOG_ERR("Expr::col(): The member names no column.");
  } else {
    expr._str = name_0;
  }
  return expr;
}

Expr &Expr::begin() {
  append("begin;\n");
  _writable_flag = false;
  return *this;
}

Expr &Expr::commit() {
  append("commit;\n");
  _writable_flag = false;
  return *this;
}

Expr &Expr::end() {
  append(";\n");
  _writable_flag = false;
  return *this;
}

Expr &Expr::insert_into(const TableDesc &table) {
  append("insert into " + table.get_full_name() + " ");
  return *this;
}

Expr &Expr::insert_or_ignore_into(const TableDesc &table) {
  append("insert or ignore into " + table.get_full_name() + " ");
  return *this;
}

Expr &Expr::delete_from(const TableDesc &table) {
  append("delete from " + table.get_full_name() + " ");
  return *this;
}

Expr &Expr::select_every_col_from(const TableDesc &table) {
  append("select * from " + table.get_full_name() + " ");
  return *this;
}

Expr &Expr::from(const TableDesc &table) {
  append("from " + table.get_full_name() + " ");
  return *this;
}

Expr &Expr::select(const Expr &expr) {
  append("select ");
  append(expr);
  append(" ");
  return *this;
}

Expr &Expr::where(const Expr &expr) {
  append("\n   where ");
  append(expr);
  return *this;
}

Expr &Expr::values(const Expr &expr) {
  append("\n   values (");
  append(expr);
  append(")");
  return *this;
}

Expr &Expr::create_table_if_not_exists(const TableDesc &table) {
  static const char *const type_word_arr[TableDesc::BasicTypeId_NBR_ELT] = {"text", "integer", "real"};
  std::string txt = "create table if not exists " + table.get_full_name() + " (";
  bool first_flag = true;
  for (const TableDesc::ColInfo &col : table.get_col_info_arr()) {
    if (!first_flag) {
      txt += ", ";
    }
    first_flag = false;
    txt += col._col_name_0;
    txt += " ";
    txt += type_word_arr[col._type_id];
  }
  txt += ");";
  append(txt);
  _writable_flag = false;
  return *this;
}

Expr &Expr::operator|(const Expr &expr) {
  append(", ");
  append(expr);
  return *this;
}

Expr &Expr::operator&&(const Expr &expr) {
  append(" and ");
  append(expr);
  return *this;
}

void Expr::clear() {
  _str.clear();
  _parameter_arr.clear();
  _writable_flag = true;
}

Expr operator|(const Expr &a, const Expr &b) {
  Expr res(a);
  res | b;
  return res;
}

Expr operator==(Expr lhs, const Expr &rhs) {
  lhs.append("=");
  lhs.append(rhs);
  return lhs;
}

} // namespace kiv::tolk
