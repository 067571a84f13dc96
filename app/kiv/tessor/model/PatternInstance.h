#pragma once

#include "kiv/tessor/model/PatternClass.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A pattern class played on a track, looped over its core.
class PatternInstance : public TemporalEvent {
public:
  explicit PatternInstance(kiv::vorl::DocumentBase &document);
  PatternInstance(const PatternInstance &) = delete;
  PatternInstance &operator=(const PatternInstance &) = delete;
  // The creation hook: class reference, position, duration, class offset, core
  // duration, loop phase, quiet flag.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::ObjectRef<PatternClass> _class_ref;
  kiv::vorl::Float64 _duration;
  kiv::vorl::Float64 _class_offset;
  kiv::vorl::Float64 _core_duration;
  kiv::vorl::Float64 _loop_phase;
  kiv::vorl::Bool _quiet_flag;
};

} // namespace kiv::tessor::model
