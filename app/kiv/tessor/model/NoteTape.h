#pragma once

#include "kiv/tessor/model/Note.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/ObjectRef.h"

#include <cstdint>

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

  // The samples travel as references: a record applies only in the
  // document it was taken from.
  class RawData : public Note::RawData {
  public:
    RawData() = default;
    explicit RawData(const NoteTape &note);

    std::int64_t _sample_ref = 0;
    double _sample_pos = 0.0;
    std::int64_t _track_index = 0;
    std::int64_t _origin_sample_ref = 0;
    bool _stretch_flag = false;
  };
  // Inside an open transaction: everything but the two samples, which are
  // set at creation.
  void ext_set(const RawData &raw_data);

  kiv::vorl::ObjectRef<Sample> _sample_ref;
  kiv::vorl::Float64 _sample_pos;
  kiv::vorl::Int64 _track_index;
  kiv::vorl::ObjectRef<Sample> _original_sample_ref;
  kiv::vorl::Bool _stretch_flag;
};

} // namespace kiv::tessor::model
