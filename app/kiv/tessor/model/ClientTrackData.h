#pragma once

#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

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

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Bool _record_triggered_flag;
  kiv::vorl::Float64 _nbr_track_unit;
  kiv::vorl::Bool _velocity_lane_flag;
  kiv::vorl::Float64 _velocity_lane_height_norm;
};

} // namespace kiv::tessor::model
