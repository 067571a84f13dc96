#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/sys/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class PatternInstanceTape;
class Root;
class Sample;

// What is known of one sample file and how it is fitted to the song's tempo.
// A plain value; its binary form is the payload of rack signal 1 and part of
// the sample-adding records.
class SampleInfo {
public:
  // A new identity, nothing else known.
  SampleInfo();
  // The cached WAV of that sample; throws std::runtime_error when it cannot
  // be probed.
  explicit SampleInfo(const kiv::sys::Guid &guid);
  SampleInfo(const SampleInfo &) = default;
  SampleInfo &operator=(const SampleInfo &) = default;
  virtual ~SampleInfo() = default;

  // Probes the file: false when it is no audio file the reader knows.
  bool read_info(const std::string &path);
  void read_info(const Sample &sample);

  // Places the sample at position (beats) unstretched, or fitted to the
  // song's tempo there.
  void put(Root &root, double position);
  void stretch(Root &root, double position);

  bool is_stretched() const { return !_bpf_time_s_arr.empty(); }
  bool is_valid() const;
  // False, changing nothing, when already empty.
  bool reset();

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Stops at the first field that fails and returns its error.
  int read(kiv::util::BinaryStreamInput &stream);

  kiv::sys::Guid _guid;
  std::string _file_path;
  std::string _name;
  std::int64_t _nbr_sample = 0;
  kiv::mesk::SplFileBitFmt _format = kiv::mesk::SplFileBitFmt_INVALID;
  double _sample_rate = 0.0;
  std::int32_t _chn_cnt = 0;
  double _tempo = 0.0;
  double _duration = 0.0;
  std::vector<double> _bpf_time_s_arr;
  std::vector<double> _bpf_sval_arr;
  std::int64_t _nbr_sample_orig = 0;

private:
  void compute_bpf(Root &root, double position);
  void compute_nbr_sample();
  void compute_duration(Root &root, double position);
};

// One sample to be added to the song; the two pointers are the samples
// created in the receiving replica.
class SampleAddInfo {
public:
  SampleAddInfo() = default;
  // Both infos copy it; the original gets an identity of its own.
  explicit SampleAddInfo(const SampleInfo &info);
  SampleAddInfo(const SampleAddInfo &) = default;
  SampleAddInfo &operator=(const SampleAddInfo &) = default;
  virtual ~SampleAddInfo() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0 whatever happens: the fields not read keep their values.
  int read(kiv::util::BinaryStreamInput &stream);
  // The same reads; the first failure's code, for receivers that drop a
  // payload cut short.
  int read_checked(kiv::util::BinaryStreamInput &stream);

  double _position = 0.0;
  SampleInfo _sample_info;
  SampleInfo _original_sample_info;
  bool _new_tape_pos_auto_flag = true;
  std::int32_t _new_tape_pos_x = 0;
  std::int32_t _new_tape_pos_y = 0;
  std::string _rack_name;
  std::int64_t _before_rack_ref = 0;
  std::string _name;
  Sample *_sample_ptr = nullptr;
  Sample *_original_sample_ptr = nullptr;
};

// One sample to be stretched again after a tempo change: its new
// description and the reference of the document sample it replaces. An
// element of root signal 24.
class SampleStretchInfo {
public:
  SampleStretchInfo() = default;
  // Copies the info; takes the sample's reference.
  SampleStretchInfo(const Sample &sample, const SampleInfo &info);
  SampleStretchInfo(const SampleStretchInfo &) = default;
  SampleStretchInfo &operator=(const SampleStretchInfo &) = default;
  virtual ~SampleStretchInfo() = default;

  // Stretches the instance's unstretched sample again to the song's tempo
  // at the instance and gives the class offset that keeps what plays at the
  // instance's loop point where it was. False, with class_offset
  // untouched, when the instance has no tape note, a sample lacks a tempo
  // or a rate is not above 0.
  bool stretch(const PatternInstanceTape &instance, double &class_offset);

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // The error of the sample info or of the reference.
  int read(kiv::util::BinaryStreamInput &stream);
  int read_checked(kiv::util::BinaryStreamInput &stream) { return read(stream); }

  SampleInfo _sample_info;
  std::int64_t _spl_ref = 0;
};

} // namespace kiv::tessor::model
