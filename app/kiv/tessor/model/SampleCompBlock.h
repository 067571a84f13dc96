#pragma once

#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One stored block of a compressed sample layer: its key in the blob
// store, its first frame and its length in frames.
class SampleCompBlock : public kiv::vorl::Object {
public:
  explicit SampleCompBlock(kiv::vorl::DocumentBase &document);
  SampleCompBlock(const SampleCompBlock &) = delete;
  SampleCompBlock &operator=(const SampleCompBlock &) = delete;
  // The creation hook: the key bytes, the position and the duration, in frames.
  void ctor(kiv::vorl::Args &args);
  // Ordered by position, then reference.
  bool operator<(const SampleCompBlock &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _blob_key;
  kiv::vorl::Int64 _position;
  kiv::vorl::Int64 _duration;
};

} // namespace kiv::tessor::model
