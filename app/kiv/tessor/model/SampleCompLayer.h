#pragma once

#include "kiv/tessor/model/SampleCompBlock.h"
#include "kiv/vorl/object/Collection.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One quality layer of a sample: its codec and its stored blocks.
class SampleCompLayer : public kiv::vorl::Object {
public:
  enum CompType : int {
    CompType_VORBIS = 0,
    CompType_WAVPACK = 1,
  };

  explicit SampleCompLayer(kiv::vorl::DocumentBase &document);
  SampleCompLayer(const SampleCompLayer &) = delete;
  SampleCompLayer &operator=(const SampleCompLayer &) = delete;
  // The creation hook: the codec.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Enum<CompType, 0, 2> _comp_type;
  kiv::vorl::Collection<SampleCompBlock> _block_coll;
};

} // namespace kiv::tessor::model
