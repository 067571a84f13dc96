#pragma once

#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/tessor/model/ClientRecord.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's settings of a rack.
class ClientRackData : public kiv::vorl::Object {
public:
  explicit ClientRackData(kiv::vorl::DocumentBase &document);
  ClientRackData(const ClientRackData &) = delete;
  ClientRackData &operator=(const ClientRackData &) = delete;
  // The creation hook: the creating user; shrink factor 1.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // The user the record stands for ("_user_id", set from its reference).
  std::int64_t get_represented_user_id() const { return _user_id; }
  // user_id's record (ClientRecord.h): stored id and reference agree.
  bool represents(std::int64_t user_id) const { return is_record_of_user(*this, _user_id, user_id); }
  // By object reference.
  bool operator<(const ClientRackData &other) const { return get_ref() < other.get_ref(); }

  // Inside an open transaction.
  void ext_solo(bool flag) { _solo_flag = flag; }
  bool is_solo() const { return _solo_flag; }
  bool solo_changed() const { return _solo_flag.did_value_change(); }
  void ext_mute(bool flag) { _mute_flag = flag; }
  bool is_mute() const { return _mute_flag; }
  bool mute_changed() const { return _mute_flag.did_value_change(); }
  bool voicing_changed() const { return solo_changed() || mute_changed(); }
  // Shrinking scales the owning rack's tracks to half a track unit
  // together (0.5 over their local heights; 0.5 without tracks);
  // unshrinking keeps the factor.
  void ext_shrink(bool shrink);
  bool is_shrink() const { return _shrink_flag; }
  double get_shrink_factor() const { return _shrink_factor; }
  // The flag only.
  bool shrink_changed() const { return _shrink_flag.did_value_change(); }
  void ext_enable_sample(bool flag) { _enable_sample_flag = flag; }
  bool is_sample_enabled() const { return _enable_sample_flag; }

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Bool _solo_flag;
  kiv::vorl::Bool _mute_flag;
  kiv::vorl::Bool _shrink_flag;
  kiv::vorl::Float64 _shrink_factor;
  kiv::vorl::Bool _enable_sample_flag;
};

} // namespace kiv::tessor::model
