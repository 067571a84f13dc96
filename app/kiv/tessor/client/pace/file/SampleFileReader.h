#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/tools1/LsfFileWrapper.h"

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>

namespace kiv::tessor::client::pace {

// Reads a user's audio file of any format libsndfile knows (WAV, AIFF, FLAC,
// Ogg, CAF, ...) as interleaved floats, full scale 1.0, through the system's
// own file layer. is_format_supported checks a file before import and gives
// its length, coarse encoding, channels, rate and the tempo of its loop
// information; an instance opens one file and reads it block by block.
//
// One thread at a time per reader; the static test keeps no state.
class SampleFileReader {
public:
  SampleFileReader() = default;
  SampleFileReader(const SampleFileReader &) = delete;
  SampleFileReader &operator=(const SampleFileReader &) = delete;
  virtual ~SampleFileReader();

  // True when the name has one of libsndfile's extensions and libsndfile
  // accepts the file. tempo (beats per minute) comes from the loop
  // information: the loop's beats in quarter notes over the file's
  // duration, rounded when within 0.01 of an integer; 0 without loop
  // information, with a denominator or beat count of 0 or less, or an empty
  // file. The other outputs are -1 when libsndfile cannot open the file.
  static bool is_format_supported(const std::string &path, std::int64_t &nbr_frames, kiv::mesk::SplFileBitFmt &format,
                                  int &nbr_chn, double &sample_freq, double &tempo);
  static bool is_format_supported(const std::string &path);
  static bool is_format_supported(const char *path);

  // Closes what is open, then opens path. 0, the file layer's code, or -1
  // when libsndfile refuses the file. After a failure nothing is open and
  // the getters keep their former values.
  int open(const std::string &path);
  void close();

  // Values of the last file opened (-1 before any).
  std::int64_t get_nbr_frame() const { return _nbr_frame; }
  kiv::mesk::SplFileBitFmt get_format() const { return _format; }
  int get_nbr_chn() const { return _nbr_chn; }
  double get_sample_freq() const { return _sample_freq; }

  // Reads nbr_frames interleaved frames into dst_ptr (room for nbr_frames *
  // channels floats). 0 when exactly that many came, else -1 (end of file
  // reached, error, or nothing open); the frames read are still there.
  int read(float *dst_ptr, long nbr_frames);

private:
  // One open file: the wrapper must outlive libsndfile's handle.
  class BndLsf {
  public:
    kiv::tools1::LsfFileWrapper _lsf_wrapper;
    SNDFILE *_src_ptr = nullptr;
    SF_INFO _sf_info{};
  };

  static bool lsf_is_format_supported(const std::string &path, std::int64_t &nbr_frames,
                                      kiv::mesk::SplFileBitFmt &format, int &nbr_chn, double &sample_freq,
                                      double &tempo);
  int lsf_open(const std::string &path);
  void lsf_close();
  int lsf_read(float *dst_ptr, long nbr_frames);
  bool is_valid() const;

  std::unique_ptr<BndLsf> _bnd_lsf_aptr;
  std::int64_t _nbr_frame = -1;
  kiv::mesk::SplFileBitFmt _format = kiv::mesk::SplFileBitFmt_INVALID;
  int _nbr_chn = -1;
  double _sample_freq = -1.0;
};

} // namespace kiv::tessor::client::pace
