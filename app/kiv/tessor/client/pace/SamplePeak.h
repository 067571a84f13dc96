#pragma once

#include "kiv/tessor/model/MinMax.h"
#include "kiv/tessor/model/PeakData.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kiv/sys/Guid.h"

namespace kiv::tessor::model {
class Sample;
}

namespace kiv::tessor::client::pace {

// The peak message is the sample object's signal, so it lives with the model.
using kiv::tessor::model::MinMax;
using kiv::tessor::model::MinMaxComp;
using kiv::tessor::model::PeakData;

// The peaks of one sample in the main program, at four levels of detail:
// level k holds one MinMaxComp per 256 << k frames per channel, interleaved
// by channel. Level 0 comes from the sample's peak file and from the
// engine's messages; levels 1 to 3 are rebuilt from it (min of mins, max of
// maxes, lowest rank).
//
// Peak file ("KTPK", version 1, big-endian): 8-byte header, then the level-0
// entries as 4 bytes each (min, max, rank, 0); block b, channel ch at
// 8 + 4 * (b * channels + ch). Peaks from a better source (higher rank)
// replace those from a worse one, never the reverse.
//
// No lock: add_peak_data runs on the GUI thread, the drawing code reads the
// levels as plain bytes. Peak files are shared with the engine process,
// which writes them with save (retried open) and create (replace by rename).
class SamplePeak {
public:
  static constexpr int NBR_LEVELS = 4;
  // Frames per level-0 entry.
  static constexpr int BLOCK_LEN = 256;
  static constexpr char _id[4] = {'K', 'T', 'P', 'K'};
  static constexpr std::uint32_t VERSION = 1;
  static constexpr int HEADER_LEN = 8;
  // Refused message or path (the generic failure code).
  static constexpr int Err_INVALID_PEAK_DATA = -2;
  // Level-0 entries (blocks x channels) a sample may have: the sample's
  // length and channels come from the document, so a peer could otherwise
  // make every level huge.
  static constexpr std::int64_t MAX_NBR_ENTRIES = std::int64_t(1) << 27;

  // Takes the sample's channels, length, rate and guid, then reads its peak
  // file, if any. A sample with a negative length, a channel count outside
  // 0 to 2^31 - 1 or more than MAX_NBR_ENTRIES entries is taken as one of
  // no channels (logged): it has no entries.
  explicit SamplePeak(const kiv::tessor::model::Sample &sample);
  SamplePeak(const SamplePeak &) = delete;
  SamplePeak &operator=(const SamplePeak &) = delete;
  virtual ~SamplePeak() = default;

  int get_nbr_channels() const { return _nbr_channels; }
  std::int64_t get_sample_len() const { return _sample_len; }
  double get_sample_freq() const { return _sample_freq; }
  // 256 << level; 0 for a level outside 0 to 3.
  int get_nbr_samples_per_peak(int level) const;
  // Blocks of the level: ceil(level-0 blocks / 2^level); 0 outside 0 to 3.
  std::int64_t get_nbr_peak(int level) const;
  // The level's first entry; null when it is empty or outside 0 to 3.
  const MinMaxComp *get_peak_data_ptr(int level) const;
  // The sample's WAV file in the sample cache.
  const std::string &get_path() const { return _wav_path; }

  // Applies a received message to level 0 (where its rank is at least the
  // stored one) and rebuilds the covering blocks above. A message with a
  // negative position or length, a rank outside 0 to 255, another channel
  // count than the sample's or fewer entries than its blocks * channels is
  // ignored (logged). A last partial block is applied: ceil(len / 256)
  // blocks.
  void add_peak_data(const PeakData &data);

  // Writes a whole sample's peaks (every entry with the data's rank) into a
  // new file beside peak_path, then moves it over peak_path. 0 or the first
  // error; the new file is removed after a failure.
  static int create(const std::string &peak_path, const PeakData &data);
  // Merges a message into the sample's peak file, making the file first when
  // it is missing. Checks the message as add_peak_data does
  // (Err_INVALID_PEAK_DATA, nothing written); entries beyond the sample are
  // not written. 0 or the first file error.
  static int save(const kiv::sys::Guid &guid, const PeakData &data, std::int64_t sample_len, int nbr_chn);
  static int save(const std::string &peak_path, const PeakData &data, std::int64_t sample_len, int nbr_chn);
  // A file of zero entries for the sample, unless one exists. Errors are
  // logged by the file layer and not reported.
  static void create_empty_if_needed(const std::string &peak_path, std::int64_t sample_len, int nbr_chn);

  // Peaks of interleaved frames, per 256-frame block (the last may be
  // shorter) and channel: ceil(nbr_frames / 256) * nbr_chn entries,
  // block-major. No allocation.
  static void process_samples(MinMax *out_ptr, unsigned int nbr_chn, const float *src_ptr, unsigned int nbr_frames);
  // One entry per channel over all the frames.
  static void process_buffer_interleaved(MinMax *out_ptr, int nbr_chn, const float *src_ptr, unsigned int nbr_frames);
  // Peak of count samples taken every step floats. Min and max start at 0,
  // so an all-positive run has min 0; NaNs are passed over.
  static void process_buffer(MinMax &out, const float *src_ptr, unsigned int step, unsigned int count);

  // ceil(sample_len / 256), 0 for a negative length.
  static std::int64_t compute_nbr_blocks(std::int64_t sample_len);

private:
  void init();
  int load();
  // Rebuilds levels 1 to 3 over level-0 blocks first to first + count - 1.
  void mipmap(std::int64_t first, std::int64_t count);
  // Level-0 blocks and channels (0 when the sample has none) of the message,
  // or -1 when it must be ignored.
  static std::int64_t check_peak_data(const char *op_name, const PeakData &data, std::int64_t sample_len,
                                      int nbr_chn);

  const kiv::sys::Guid _guid;
  const int _nbr_channels;
  const std::int64_t _sample_len;
  const double _sample_freq;
  std::string _wav_path;
  std::array<std::int64_t, NBR_LEVELS> _nbr_blocks_arr{};
  std::array<std::vector<MinMaxComp>, NBR_LEVELS> _level_arr;
};

} // namespace kiv::tessor::client::pace
