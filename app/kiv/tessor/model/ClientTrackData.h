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

// One user's settings of a track.
class ClientTrackData : public kiv::vorl::Object {
public:
  explicit ClientTrackData(kiv::vorl::DocumentBase &document);
  ClientTrackData(const ClientTrackData &) = delete;
  ClientTrackData &operator=(const ClientTrackData &) = delete;
  // The creation hook: the creating user.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // The user the record stands for ("_user_id", set from its reference).
  std::int64_t get_represented_user_id() const { return _user_id; }
  // user_id's record (ClientRecord.h): stored id and reference agree.
  bool represents(std::int64_t user_id) const { return is_record_of_user(*this, _user_id, user_id); }
  // By object reference.
  bool operator<(const ClientTrackData &other) const { return get_ref() < other.get_ref(); }

  // Inside an open transaction; values are stored as given.
  void ext_set_record_trigger(bool flag) { _record_triggered_flag = flag; }
  bool is_record_triggered() const { return _record_triggered_flag; }
  bool record_trigger_changed() const { return _record_triggered_flag.did_value_change(); }
  void ext_set_nbr_track_unit(double units) { _nbr_track_unit = units; }
  double get_nbr_track_unit() const { return _nbr_track_unit; }
  bool nbr_track_unit_changed() const { return _nbr_track_unit.did_value_change(); }
  void ext_show_velocity_lane(bool flag) { _velocity_lane_flag = flag; }
  bool is_velocity_lane_visible() const { return _velocity_lane_flag; }
  bool velocity_lane_visibility_changed() const { return _velocity_lane_flag.did_value_change(); }
  void ext_set_velocity_lane_height_norm(double norm) { _velocity_lane_height_norm = norm; }
  double get_velocity_lane_height_norm() const { return _velocity_lane_height_norm; }
  bool velocity_lane_height_norm_changed() const { return _velocity_lane_height_norm.did_value_change(); }
  bool velocity_lane_changed() const {
    return velocity_lane_visibility_changed() || velocity_lane_height_norm_changed();
  }

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Bool _record_triggered_flag;
  kiv::vorl::Float64 _nbr_track_unit;
  kiv::vorl::Bool _velocity_lane_flag;
  kiv::vorl::Float64 _velocity_lane_height_norm;
};

} // namespace kiv::tessor::model
