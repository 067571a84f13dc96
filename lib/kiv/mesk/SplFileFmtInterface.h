#pragma once

#include "kiv/mesk/SplFileBitFmt.h"
#include "kiv/mesk/SplFileFmt.h"
#include "kiv/mesk/SplFileFmtCustomInterface.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>

namespace kiv::sys {
class File;
}

namespace kiv::mesk {

class SplFileExtData;

// The layout of one opened sample file: parses and writes its header and
// converts frames between the file's encoding and floats (full scale 1.0,
// channels interleaved). It never opens or closes the file: every operation
// that touches it receives the File. Used under the manager's mutex.
class SplFileFmtInterface : public SplFileFmtCustomInterface {
public:
  using DataType = float;

  // Parses the header of an existing file.
  int read_format_info(kiv::sys::File &file) { return do_read_format_info(file); }
  // Writes a new header and pre-sizes the file to len frames.
  int create_from_scratch(kiv::sys::File &file, int nbr_chn, SplFileBitFmt bit_fmt, double sample_freq,
                          std::int64_t len) {
    return do_create_from_scratch(file, nbr_chn, bit_fmt, sample_freq, len);
  }
  // Brings the header up to date with the frames written so far.
  int validate_new_data(kiv::sys::File &file) { return do_validate_new_data(file); }
  // Forgets the file (header state back to invalid).
  void close() { do_close(); }
  int read_data(kiv::sys::File &file, DataType *dst_ptr, std::int64_t pos, long len) {
    return do_read_data(file, dst_ptr, pos, len);
  }
  int write_data(kiv::sys::File &file, const DataType *src_ptr, std::int64_t pos, long len) {
    return do_write_data(file, src_ptr, pos, len);
  }
  // A header has been read or created and not yet closed.
  bool is_file_valid() const { return do_is_file_valid(); }
  // Made by create_from_scratch and still growing.
  bool is_file_being_created() const { return do_is_file_being_created(); }
  std::int64_t get_length() const { return do_get_length(); } // frames
  int get_nbr_chn() const { return do_get_nbr_chn(); }
  double get_sample_freq() const { return do_get_sample_freq(); } // Hz
  SplFileBitFmt get_sample_format() const { return do_get_sample_format(); }
  SplFileFmt get_file_format() const { return do_get_file_format(); }
  // Collects every part of the file that is not sample data.
  int read_extra_data(kiv::sys::File &file, SplFileExtData &ext_data) { return do_read_extra_data(file, ext_data); }

protected:
  virtual int do_read_format_info(kiv::sys::File &file) = 0;
  virtual int do_create_from_scratch(kiv::sys::File &file, int nbr_chn, SplFileBitFmt bit_fmt, double sample_freq,
                                     std::int64_t len) = 0;
  virtual int do_validate_new_data(kiv::sys::File &file) = 0;
  virtual void do_close() = 0;
  virtual int do_read_data(kiv::sys::File &file, DataType *dst_ptr, std::int64_t pos, long len) = 0;
  virtual int do_write_data(kiv::sys::File &file, const DataType *src_ptr, std::int64_t pos, long len) = 0;
  virtual bool do_is_file_valid() const = 0;
  virtual bool do_is_file_being_created() const = 0;
  virtual std::int64_t do_get_length() const = 0;
  virtual int do_get_nbr_chn() const = 0;
  virtual double do_get_sample_freq() const = 0;
  virtual SplFileBitFmt do_get_sample_format() const = 0;
  virtual SplFileFmt do_get_file_format() const = 0;
  virtual int do_read_extra_data(kiv::sys::File &file, SplFileExtData &ext_data) = 0;
};

} // namespace kiv::mesk
