#pragma once

#include "kiv/mem/SharedPtr.h"
#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/sys/Guid.h"
#include "kiv/tessor/model/PeakData.h"
#include "kiv/tessor/model/SampleCompLayer.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

#include <array>
#include <cstdint>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutput;
} // namespace kiv::util

namespace kiv::vorl {
class Args;
class DataMaster;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class PatternInstanceTape;
class Plugin;
class Rack;
class Track;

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

  // Not declared to the document.
  enum QualityLayer : int {
    QualityLayer_LOW = 0,
    QualityLayer_MEDIUM = 1,
    QualityLayer_HIGH = 2,
    QualityLayer_NBR_ELT = 3,
  };

  // The key of the data the engine side attaches to a sample.
  struct Marker {};

  // What the engine reports of a sample's transfer (the payload of
  // Signal_PROGRESS). Frame counts; arrays indexed by QualityLayer.
  class Progress {
  public:
    enum State : int {
      State_NONE = 0,
      State_DOWNLOADING = 1,
      State_GENERATING_SAMPLE = 2,
      State_UPLOADING = 3,
      State_STRETCHING = 4,
      State_COMPLETED = 5,
    };
    using LayerArr = std::array<std::int64_t, QualityLayer_NBR_ELT>;

    // Only the fields the state reports travel.
    void write(kiv::util::BinaryStreamOutput &stream) const;
    // Always 0; a short stream leaves the fields it cannot supply as they
    // were.
    int read(kiv::util::BinaryStreamInput &stream);
    // The first layer whose used blocks are not all downloaded, else the
    // high layer; with its downloaded and total frames.
    void get_overview_used(QualityLayer &layer, std::int64_t &cur, std::int64_t &total) const;
    // Every used block of every layer is downloaded.
    bool is_completed_used() const;

    State _state = State_NONE;
    std::int64_t _len = 0;
    LayerArr _dl_cur_used_arr{};   // downloaded among the used blocks
    LayerArr _dl_total_used_arr{}; // frames of the used blocks
    LayerArr _dl_cur_arr{};        // downloaded in all
    std::int64_t _gen_cur = 0;     // local sample file generated
    std::int64_t _st_cur = 0;      // time-stretched
    LayerArr _ul_cur_arr{};        // uploaded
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
  // All bytes of "_name".
  std::string get_name() const;
  // In seconds; 0 while the rate is not above 0.
  double get_duration() const;
  double get_tempo() const { return _tempo; }
  // SplFileBitFmt_INVALID for a value outside the four formats.
  kiv::mesk::SplFileBitFmt get_format() const;
  // S16, S24 and S32 map to theirs; anything else to F32.
  static Format to_Format(kiv::mesk::SplFileBitFmt fmt);

  SampleCompLayer &use_low_q_layer() { return _low_q_layer; }
  const SampleCompLayer &use_low_q_layer() const { return _low_q_layer; }
  SampleCompLayer &use_med_q_layer() { return _med_q_layer; }
  const SampleCompLayer &use_med_q_layer() const { return _med_q_layer; }
  SampleCompLayer &use_high_q_layer() { return _high_q_layer; }
  const SampleCompLayer &use_high_q_layer() const { return _high_q_layer; }
  // 1 the medium, 2 the high layer, any other value the low one.
  SampleCompLayer &use_q_layer(QualityLayer layer);
  const SampleCompLayer &use_q_layer(QualityLayer layer) const;
  bool is_complete() const;
  bool operator<(const Sample &other) const { return get_ref() < other.get_ref(); }

  // Inside an open transaction.
  void ext_set_tempo(double tempo);

  // The sample with reference ref in obj's document; logs "Sample::use () :
  // bad cast" (PANIC) and throws std::bad_cast when ref names no sample.
  static Sample &use(const kiv::vorl::Object &obj, std::int64_t ref);

  // Two lower-case hexadecimal digits per guid byte: 32 characters.
  static std::string to_string(const std::uint8_t *guid_ptr);
  static std::string to_string(const GuidArr &guid);

  // The first layer, low to high, whose blocks do not hold every frame,
  // with the frames they hold; the high layer when all are complete.
  void get_upload_state(QualityLayer &layer, std::int64_t &uploaded, std::int64_t &total) const;
  // The length and the three layers' uploaded frames; State_COMPLETED when
  // all are complete, the state left as it was otherwise.
  void get_upload_state(Progress &progress) const;

  // Use in the arrangement: an instance whose class plays this sample, on
  // a track, a plug-in's tracks, a rack (its own enabled sample counts) or
  // anywhere in the root's racks. The instance test raises as
  // PatternInstanceTape::get_sample does.
  bool is_used(const PatternInstanceTape &instance) const;
  bool is_used(const Track &track) const;
  bool is_used(const Plugin &plugin) const;
  bool is_used(const Rack &rack) const;
  bool is_used() const;
  // The same for the stretched sample of the instances' classes; a rack's
  // own sample does not count, and what the current change removes takes
  // no part.
  bool is_stretched(const PatternInstanceTape &instance) const;
  bool is_stretched(const Track &track) const;
  bool is_stretched(const Plugin &plugin) const;
  bool is_stretched(const Rack &rack) const;
  bool is_stretched() const;

  // Sends the peaks to every replica as Signal_PEAK, written by
  // PeakData::write; a null pointer sends no payload.
  bool signal_peak(const PeakDataSPtr &data_sptr) const;
  bool signal_file_available() const;
  bool signal_upload_started() const;
  bool signal_download_started() const;
  bool signal_progress(const Progress &progress) const;
  // Fills progress from a Signal_PROGRESS payload (a short one leaves the
  // rest as it was).
  static void get_signal_data_progress(Progress &progress, const kiv::vorl::DataMaster &data);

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
