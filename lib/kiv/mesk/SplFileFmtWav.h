#pragma once

#include "kiv/mesk/SplFileFmtInterface.h"

#include <cstdint>
#include <vector>

namespace kiv::mesk {

// RIFF/WAVE files: reads the "fmt " and "data" chunks of existing files
// (integer PCM of 8, 16, 24 and 32 bits, 32-bit float), writes the 44-byte
// header of new files and keeps it up to date while they grow, and converts
// frames to and from floats. Chunks of odd length may or may not be followed
// by a pad byte: both are read.
//
// Invalid (no file) after construction, close or a failed read or creation;
// valid after read_format_info (fixed length) or create_from_scratch (being
// created until closed). Used under the manager's mutex. At most 512 KiB of
// the file per system call: reads of packed frames go straight into the
// caller's floats, other reads and every write through a buffer of that
// size at most (and a few bytes to align it) allocated by the call.
class SplFileFmtWav : public SplFileFmtInterface {
public:
  static constexpr int CHUNK_ID_LEN = 4;
  // The data length field is 32 bits.
  static constexpr std::int64_t _max_data_len_bytes = 4294967294LL;

  // Little-endian records as laid out in the file.
  struct ChunkHeader {
    char _name[CHUNK_ID_LEN];
    std::uint32_t _length; // bytes after the header
  };
  struct ChunkFmt {
    ChunkHeader _header;
    std::uint16_t _format_tag; // 1 integer PCM, 3 IEEE float
    std::uint16_t _channels;
    std::uint32_t _samples_per_sec;
    std::uint32_t _avg_byte_per_sec;
    std::uint16_t _block_align; // bytes per frame
    std::uint16_t _bits_per_sample;
  };
  struct FileHeader {
    ChunkHeader _riff_header;
    char _name_wave[CHUNK_ID_LEN];
    ChunkFmt _fmt_chunk;
    ChunkHeader _data_header;
  };

  static const char _chunk_id_riff[CHUNK_ID_LEN];
  static const char _chunk_id_wave[CHUNK_ID_LEN];
  static const char _chunk_id_fmt[CHUNK_ID_LEN];
  static const char _chunk_id_data[CHUNK_ID_LEN];

  SplFileFmtWav();
  SplFileFmtWav(const SplFileFmtWav &) = delete;
  SplFileFmtWav &operator=(const SplFileFmtWav &) = delete;
  ~SplFileFmtWav() override;

  // Byte offset of a frame in the file.
  std::int64_t get_data_pos(std::int64_t frame) const;
  static std::int64_t compute_data_pos(std::int64_t data_chunk_pos, int block_align, std::int64_t frame);

protected:
  int do_read_format_info(kiv::sys::File &file) override;
  int do_create_from_scratch(kiv::sys::File &file, int nbr_chn, SplFileBitFmt bit_fmt, double sample_freq,
                             std::int64_t len) override;
  int do_validate_new_data(kiv::sys::File &file) override;
  void do_close() override;
  int do_read_data(kiv::sys::File &file, DataType *dst_ptr, std::int64_t pos, long len) override;
  int do_write_data(kiv::sys::File &file, const DataType *src_ptr, std::int64_t pos, long len) override;
  bool do_is_file_valid() const override;
  bool do_is_file_being_created() const override;
  std::int64_t do_get_length() const override;
  int do_get_nbr_chn() const override;
  double do_get_sample_freq() const override;
  SplFileBitFmt do_get_sample_format() const override;
  SplFileFmt do_get_file_format() const override;
  int do_read_extra_data(kiv::sys::File &file, SplFileExtData &ext_data) override;

private:
  using DataBuf = std::vector<std::uint8_t>;

  // Walks the chunks after the RIFF header. pos -1 when not found. With
  // content_ptr, the header and at most max_size - 8 bytes of the chunk.
  static int find_chunk(kiv::sys::File &file, std::int64_t &pos, unsigned long &len, DataBuf *content_ptr,
                        const char *id_0, long min_size, long max_size);
  static bool compare_id(const void *data_ptr, const char *id_0);
  static void copy_id(void *dst_ptr, const char *id_0);
  // Bytes of one block transfer of len frames, at most 512 KiB.
  long compute_buf_size(long len) const;
  // Frames hold their samples and nothing else.
  bool is_packed() const;
  // Packed frames whose samples are no wider than floats are read into the
  // caller's floats and converted there.
  bool can_read_in_place() const;
  int read_data_in_place(kiv::sys::File &file, DataType *dst_ptr, std::int64_t pos, long len);
  // src_ptr holds nbr_frames frames inside the floats they become, at least
  // nbr_frames times the difference between a float frame and a file frame
  // bytes past dst_ptr.
  void convert_in_place(DataType *dst_ptr, std::uint8_t *src_ptr, long nbr_frames) const;

  void clear();
  void convert_block_read(DataType *dst_ptr, std::uint8_t *src_ptr, long nbr_frames) const;
  void convert_block_write(std::uint8_t *dst_ptr, const DataType *src_ptr, long nbr_frames) const;

  std::int64_t _length = -1;         // frames
  std::int64_t _data_chunk_pos = -1; // offset of the "data" chunk header
  double _sample_freq = -1.0;        // Hz
  float _nominal_val = -1.0f;        // integer magnitude of full scale
  SplFileBitFmt _spl_fmt = SplFileBitFmt_INVALID;
  int _nbr_chn = -1;
  int _block_align = -1; // bytes per frame
  bool _creation_flag = false;
};

static_assert(sizeof(SplFileFmtWav::ChunkHeader) == 8);
static_assert(sizeof(SplFileFmtWav::ChunkFmt) == 24);
static_assert(sizeof(SplFileFmtWav::FileHeader) == 44);

} // namespace kiv::mesk
