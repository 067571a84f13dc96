#pragma once

#include "kiv/tessor/model/SampleCompLayer.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The document's sample (class "kiv.tessor.Sample"): identity, length,
// channels, format, rate, tempo and three compressed layers. Named apart
// from the stand-in Sample until it takes that stand-in's place.
class SampleObject : public kiv::vorl::Object {
public:
  enum Format : int {
    Format_S16 = 0,
    Format_S24 = 1,
    Format_S32 = 2,
    Format_F32 = 3,
  };

  explicit SampleObject(kiv::vorl::DocumentBase &document);
  SampleObject(const SampleObject &) = delete;
  SampleObject &operator=(const SampleObject &) = delete;
  // The creation hook: guid, name, frames, channels, format, rate and tempo, each
  // while arguments remain; then the layers' codecs.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Blob _guid;
  kiv::vorl::Blob _name;
  kiv::vorl::Int64 _nbr_sample;
  kiv::vorl::Int64 _chn_cnt;
  kiv::vorl::Enum<Format, 0, 4> _format;
  kiv::vorl::Float64 _sample_freq;
  kiv::vorl::Float64 _tempo;
  SampleCompLayer _low_q_layer;
  SampleCompLayer _med_q_layer;
  SampleCompLayer _high_q_layer;
};

} // namespace kiv::tessor::model
