#pragma once

#include "kiv/tolk/Expr.h"
#include "kiv/tolk/Integer.h"
#include "kiv/tolk/Real.h"
#include "kiv/tolk/SqlConst.h"
#include "kiv/tolk/Text.h"

#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace kiv::tolk {

class StateBase;
class StateDescMaster;

// A table's name (with an optional database-name prefix) and typed columns.
// Columns are named after members of the row structure the table mirrors, so
// that statements name them through the member (col). Names are code
// constants. A description registers itself with TableDescManager while it
// lives. One thread builds it before use; reading is then free.
class TableDesc {
public:
  enum BasicTypeId : int {
    BasicTypeId_TEXT = 0,
    BasicTypeId_INTEGER = 1,
    BasicTypeId_REAL = 2,
    BasicTypeId_NBR_ELT = 3
  };

  struct ColInfo {
    const char *_col_name_0;
    BasicTypeId _type_id;
  };

  // A member of a row structure: the structure's type and the member
  // pointer's bytes.
  struct ColDesc {
    std::type_index _type;
    std::string _member_bytes;
    bool operator<(const ColDesc &other) const {
      return _type != other._type ? _type < other._type : _member_bytes < other._member_bytes;
    }
  };

  using ColInfoArr = std::vector<ColInfo>;

  TableDesc();
  TableDesc(const TableDesc &) = delete;
  TableDesc &operator=(const TableDesc &) = delete;
  // Leaves the registry.
  virtual ~TableDesc();

  void set_db_name(SqlName name) { _db_name_0 = name.c_str(); }
  // Null when none is set.
  const char *get_db_name() const { return _db_name_0; }
  void set_tbl_name(SqlName name) { _tbl_name_0 = name.c_str(); }
  const char *get_tbl_name() const { return _tbl_name_0; }
  // "<db>_<table>" with a database name, else the table name.
  std::string get_full_name() const;
  const ColInfoArr &get_col_info_arr() const { return _col_info_arr; }

  void set_extraction_expr(const Expr &expr) { _extraction_expr = expr.to_string(); }
  const std::string &get_extraction_expr() const { return _extraction_expr; }
  void set_leaf(bool leaf_flag) { _leaf_flag = leaf_flag; }
  bool is_leaf() const { return _leaf_flag; }

  void bind(StateDescMaster &master) { _state_desc_master_ptr = &master; }
  // The bound master's row state (owned by the caller), null when unbound.
  StateBase *create_state(int nbr_col, const char *const *value_0_arr, const char *const *col_name_0_arr) const;
  void check_consistency() const {}

  // Appends the column name, typed by the member (Text, Integer or Real),
  // and records it as the member's column.
  template <class R, class V>
  void push_col(V R::*member, SqlName name) {
    static_assert(std::is_same_v<V, Text> || std::is_same_v<V, Integer> || std::is_same_v<V, Real>,
                  "a column is a Text, an Integer or a Real member");
    const BasicTypeId type_id = std::is_same_v<V, Text>      ? BasicTypeId_TEXT
                                : std::is_same_v<V, Integer> ? BasicTypeId_INTEGER
                                                             : BasicTypeId_REAL;
    _col_info_arr.push_back({name.c_str(), type_id});
    register_col(make_col_desc(member), name.c_str());
  }

  // The column name recorded for the member, null when none is.
  static const char *get_col_name(const ColDesc &desc);

  template <class R, class V>
  static ColDesc make_col_desc(V R::*member) {
    std::string bytes(sizeof(member), '\0');
    std::memcpy(bytes.data(), &member, sizeof(member));
    return ColDesc{std::type_index(typeid(R)), bytes};
  }

private:
  static void register_col(const ColDesc &desc, const char *name_0);

  const char *_db_name_0 = nullptr;
  const char *_tbl_name_0 = "";
  ColInfoArr _col_info_arr;
  std::string _extraction_expr;
  bool _leaf_flag = false;
  StateDescMaster *_state_desc_master_ptr = nullptr;
};

// The expression naming the member's column (logged and empty when the
// member names no column).
template <class R, class V>
Expr col(V R::*member) {
  const char *name_0 = TableDesc::get_col_name(TableDesc::make_col_desc(member));
  return Expr::from_col_name(name_0);
}

} // namespace kiv::tolk
