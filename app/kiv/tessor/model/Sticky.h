#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Float64.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A sticky note pinned at a position of a track.
class Sticky : public TemporalEvent {
public:
  explicit Sticky(kiv::vorl::DocumentBase &document);
  Sticky(const Sticky &) = delete;
  Sticky &operator=(const Sticky &) = delete;
  // The creation hook: no arguments; 150 by 130 pixels.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Float64 _width;
  kiv::vorl::Float64 _height;
  kiv::vorl::Blob _content;
};

} // namespace kiv::tessor::model
