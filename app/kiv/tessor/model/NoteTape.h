#pragma once

#include "kiv/tessor/model/Note.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/ObjectRef.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A region of an audio pattern that plays a sample, stretched or
// original.
class NoteTape : public Note {
public:
  explicit NoteTape(kiv::vorl::DocumentBase &document);
  NoteTape(const NoteTape &) = delete;
  NoteTape &operator=(const NoteTape &) = delete;
  // The creation hook: the stretched sample's reference, then the original's.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::ObjectRef<Sample> _sample_ref;
  kiv::vorl::Float64 _sample_pos;
  kiv::vorl::Int64 _track_index;
  kiv::vorl::ObjectRef<Sample> _original_sample_ref;
  kiv::vorl::Bool _stretch_flag;
};

} // namespace kiv::tessor::model
