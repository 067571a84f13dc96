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

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Bool _solo_flag;
  kiv::vorl::Bool _mute_flag;
  kiv::vorl::Bool _shrink_flag;
  kiv::vorl::Float64 _shrink_factor;
  kiv::vorl::Bool _enable_sample_flag;
};

} // namespace kiv::tessor::model
