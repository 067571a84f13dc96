#pragma once

#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/RackAuxRef.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A send of a rack to an aux rack, with its own processor.
class Send : public kiv::vorl::Object {
public:
  explicit Send(kiv::vorl::DocumentBase &document);
  Send(const Send &) = delete;
  Send &operator=(const Send &) = delete;
  // The creation hook: the aux rack's reference; post, gain 0.75.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  RackAuxRef _aux_ref;
  Plugin _plugin;
  kiv::vorl::Bool _post_flag;
  kiv::vorl::Float64 _gain_norm;
};

} // namespace kiv::tessor::model
