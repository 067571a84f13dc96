#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/sys/Guid.h"
#include "kiv/tessor/model/PeakData.h"
#include "kiv/tessor/model/SampleCompLayer.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// The document's sample (class "kiv.tessor.Sample"): identity, length,
// channels, format, rate, tempo and three compressed layers. Also the
// channel through which the engine tells the main program's views about the
// sample (its signals).
class Sample : public kiv::vorl::Object {
public:
  enum Format : int {
    Format_S16 = 0,
    Format_S24 = 1,
    Format_S32 = 2,
    Format_F32 = 3,
  };

  enum Signal : std::uint32_t {
    Signal_FILE_AVAILABLE = 0,
    Signal_PEAK = 1,
    Signal_UPLOAD_STARTED = 2,
    Signal_DOWNLOAD_STARTED = 3,
    Signal_PROGRESS = 4,
  };

  using GuidArr = kiv::sys::Guid::GuidArray;
  using PeakDataSPtr = kiv::mem::SharedPtr<const PeakData>;

  explicit Sample(kiv::vorl::DocumentBase &document);
  Sample(const Sample &) = delete;
  Sample &operator=(const Sample &) = delete;
  // The creation hook: guid, name, frames, channels, format, rate and tempo, each
  // while arguments remain; then the layers' codecs.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // True when "_guid" holds exactly 16 bytes.
  bool has_guid() const;
  bool has_tempo() const { return _tempo > 0.0; }
  // The 16 guid bytes; all zero when has_guid is false (a peer's guid of
  // another length is never read past its end).
  GuidArr use_guid() const;
  std::int64_t get_nbr_sample() const { return _nbr_sample; }
  std::int64_t get_chn_cnt() const { return _chn_cnt; }
  double get_sample_freq() const { return _sample_freq; }

  // Sends the peaks to every replica as Signal_PEAK, written by
  // PeakData::write; a null pointer sends no payload.
  bool signal_peak(const PeakDataSPtr &data_sptr) const;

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
