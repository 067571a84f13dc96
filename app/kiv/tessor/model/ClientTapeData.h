#pragma once

#include "kiv/vorl/object/Int64.h"
#include "kiv/tessor/model/ClientRecord.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's input of a tape plug-in.
class ClientTapeData : public kiv::vorl::Object {
public:
  explicit ClientTapeData(kiv::vorl::DocumentBase &document);
  ClientTapeData(const ClientTapeData &) = delete;
  ClientTapeData &operator=(const ClientTapeData &) = delete;
  // The creation hook: the creating user; no input (-1).
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // The user the record stands for ("_user_id", set from its reference).
  std::int64_t get_represented_user_id() const { return _user_id; }
  // user_id's record (ClientRecord.h): stored id and reference agree.
  bool represents(std::int64_t user_id) const { return is_record_of_user(*this, _user_id, user_id); }
  // By object reference.
  bool operator<(const ClientTapeData &other) const { return get_ref() < other.get_ref(); }

  // Inside an open transaction; -1: no input.
  void ext_set_input_pin_nbr(std::int64_t pin) { _input_pin_nbr = pin; }
  std::int64_t get_input_pin_nbr() const { return _input_pin_nbr; }
  std::int64_t get_old_input_pin_nbr() const { return _input_pin_nbr.get_old_value(); }
  bool input_pin_nbr_changed() const { return _input_pin_nbr.did_value_change(); }

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Int64 _input_pin_nbr;
};

} // namespace kiv::tessor::model
