#pragma once

namespace kiv::tolk {

class StateBase;

// The row state a table description can be bound to. Nothing implements
// these yet; they are the hooks the table descriptions offer.
class StateBase {
public:
  virtual ~StateBase() = default;
  virtual bool can_root_be_added() const = 0;
  virtual int insert() = 0;
  virtual int erase() = 0;
  virtual int init() = 0;
  virtual int create_task() = 0;
};

// Makes a row state from one result row (column count, values, names; a
// value is null for SQL NULL). The caller owns the result.
class StateDescMaster {
public:
  virtual ~StateDescMaster() = default;
  virtual StateBase *create(int nbr_col, const char *const *value_0_arr, const char *const *col_name_0_arr) = 0;
};

} // namespace kiv::tolk
