#include "kiv/mesk/SplFileFmtWav.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileBitFmtConv.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtTools.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/File.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>

// The records are copied to and from the file as they lie in memory.
static_assert(std::endian::native == std::endian::little, "WAV records are little-endian");

namespace kiv::mesk {

namespace {

using kiv::odbg::Debugger;

constexpr std::int64_t riff_hdr_len = 12; // "RIFF", length, "WAVE"
// Bytes of one system call of a block transfer. Writes much smaller than
// this also leave the file in the page cache in small pieces that are slower
// to read back: 64 KiB writes made plain reads of the file half as slow again.
constexpr long max_buf_size = 512 * 1024;
// Bytes read at once into the caller's floats: large enough to spare
// system calls, small enough to be converted while still in the cache.
constexpr long max_in_place_pass_size = max_buf_size;
// Smaller reads are not worth a pass of their own to align.
constexpr long min_aligned_lead = 4096;
constexpr std::uint32_t max_rate = 10000000;
constexpr std::uint32_t min_rate = 100;
constexpr int max_nbr_chn = 255;

bool is_printable_id(const std::uint8_t id_arr[SplFileFmtWav::CHUNK_ID_LEN]) {
  return std::all_of(id_arr, id_arr + SplFileFmtWav::CHUNK_ID_LEN,
                     [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

} // namespace

const char SplFileFmtWav::_chunk_id_riff[CHUNK_ID_LEN] = {'R', 'I', 'F', 'F'};
const char SplFileFmtWav::_chunk_id_wave[CHUNK_ID_LEN] = {'W', 'A', 'V', 'E'};
const char SplFileFmtWav::_chunk_id_fmt[CHUNK_ID_LEN] = {'f', 'm', 't', ' '};
const char SplFileFmtWav::_chunk_id_data[CHUNK_ID_LEN] = {'d', 'a', 't', 'a'};

SplFileFmtWav::SplFileFmtWav() {
  // Float frames are copied with the mixing kernels.
  kiv::dsp::BasicMixing::setup();
}

SplFileFmtWav::~SplFileFmtWav() {
  if (do_is_file_valid()) {
    KIV_LOG(Debugger::Level_WARNING, "dtor(): File has not been closed.");
  }
}

std::int64_t SplFileFmtWav::get_data_pos(std::int64_t frame) const {
  return compute_data_pos(_data_chunk_pos, _block_align, frame);
}

std::int64_t SplFileFmtWav::compute_data_pos(std::int64_t data_chunk_pos, int block_align, std::int64_t frame) {
  return data_chunk_pos + std::int64_t(sizeof(ChunkHeader)) + frame * block_align;
}

int SplFileFmtWav::do_read_format_info(kiv::sys::File &file) {
  clear();

  DataBuf fmt_buf;
  std::int64_t fmt_pos = -1;
  unsigned long fmt_len = 0;
  int ret = find_chunk(file, fmt_pos, fmt_len, &fmt_buf, _chunk_id_fmt, sizeof(ChunkFmt), 1000);
  if (ret == 0 && fmt_pos < 0) {
    KIV_LOG_ERR("do_read_format_info(): Cannot find fmt chunk.");
    ret = Err_MISSING_CHUNK;
  }
  if (ret != 0) {
    clear();
    return ret;
  }
  ChunkFmt fmt;
  std::memcpy(&fmt, fmt_buf.data(), sizeof(fmt));

  if (fmt._format_tag != 1 && fmt._format_tag != 3) {
    KIV_LOG_ERR("do_read_format_info(): Format category not supported (0x%1rm4w0X%).", int(fmt._format_tag));
    clear();
    return Err_UNSUPPORTED_FORMAT_CATEGORY;
  }

  _sample_freq = double(fmt._samples_per_sec);
  _nbr_chn = fmt._channels;
  _block_align = fmt._block_align;
  switch (fmt._bits_per_sample) {
  case 8:
    _spl_fmt = SplFileBitFmt_I8;
    break;
  case 16:
    _spl_fmt = SplFileBitFmt_S16;
    break;
  case 24:
    _spl_fmt = SplFileBitFmt_S24;
    break;
  case 32:
    _spl_fmt = (fmt._format_tag == 3) ? SplFileBitFmt_F32 : SplFileBitFmt_S32;
    break;
  default:
    KIV_LOG_ERR("do_read_format_info(): Bit depth not supported (%1% bits).", int(fmt._bits_per_sample));
    clear();
    return Err_UNSUPPORTED_BIT_DEPTH;
  }
  _nominal_val = float(SplFileFmtTools::get_std_nominal_val(_spl_fmt));

  if (fmt._samples_per_sec < min_rate || fmt._samples_per_sec > max_rate) {
    KIV_LOG_ERR("do_read_format_info(): Sample rate out of reasonable range (%1%).", unsigned(fmt._samples_per_sec));
    clear();
    return Err_VALUE_OUT_OF_RANGE;
  }
  if (_nbr_chn < 1 || _nbr_chn > max_nbr_chn) {
    KIV_LOG_ERR("do_read_format_info(): Number of channels out of reasonable range (%1%).", _nbr_chn);
    clear();
    return Err_VALUE_OUT_OF_RANGE;
  }
  const int min_align = _nbr_chn * ((fmt._bits_per_sample + 7) / 8);
  if (_block_align < min_align) {
    KIV_LOG_ERR("do_read_format_info(): Inconsistent bit depth (nBlockAlign = %1%, wBitsPerSample = %2%).",
                _block_align, int(fmt._bits_per_sample));
    clear();
    return Err_CORRUPTED_DATA;
  }
  if (_block_align > 4 * min_align) {
    KIV_LOG_ERR("do_read_format_info(): Inconsistent block alignment (nBlockAlign = %1%, wBitsPerSample = %2%).",
                _block_align, int(fmt._bits_per_sample));
    clear();
    return Err_VALUE_OUT_OF_RANGE;
  }

  std::int64_t data_pos = -1;
  unsigned long data_len = 0;
  ret = find_chunk(file, data_pos, data_len, nullptr, _chunk_id_data, sizeof(ChunkHeader), sizeof(ChunkHeader));
  if (ret == 0 && data_pos < 0) {
    KIV_LOG_ERR("do_read_format_info(): Cannot find data chunk.");
    ret = Err_MISSING_CHUNK;
  }
  if (ret != 0) {
    clear();
    return ret;
  }
  _data_chunk_pos = data_pos;
  const std::int64_t len = std::int64_t(data_len) / _block_align;

  std::int64_t file_len = 0;
  ret = file.get_length(file_len);
  if (ret != 0) {
    clear();
    return ret;
  }
  const std::int64_t min_file_len = get_data_pos(len);
  if (file_len < min_file_len) {
    KIV_LOG_ERR("do_read_format_info(): File looks truncated (actual length: %1%, minimum expected: %2%).", file_len,
                min_file_len);
    clear();
    return Err_TRUNCATED_FILE;
  }

  _length = len;
  _creation_flag = false;
  return 0;
}

int SplFileFmtWav::do_create_from_scratch(kiv::sys::File &file, int nbr_chn, SplFileBitFmt bit_fmt,
                                          double sample_freq, std::int64_t len) {
  clear();

  // A header that cannot be read back, or a block align of 0 that reads and
  // writes would divide by, is refused before anything is written.
  const bool bit_fmt_ok = (bit_fmt >= SplFileBitFmt_I8 && bit_fmt <= SplFileBitFmt_F32);
  const double rate_rnd = std::floor(sample_freq + 0.5);
  const bool rate_ok = (rate_rnd >= double(min_rate) && rate_rnd <= double(max_rate));
  const bool chn_ok = (nbr_chn >= 1 && nbr_chn <= max_nbr_chn);
  const int nbr_bytes = SplFileFmtTools::get_nbr_bytes_per_sample(bit_fmt);
  const int block_align = chn_ok ? nbr_chn * nbr_bytes : 0;
  const std::int64_t len_ok = std::max<std::int64_t>(len, 0);
  const bool size_ok = chn_ok && len_ok <= _max_data_len_bytes / block_align;
  if (!bit_fmt_ok || !rate_ok || !chn_ok || !size_ok) {
    KIV_LOG_ERR("SplFileFmtWav::do_create_from_scratch(): Invalid format (channels = %1%, bit format = %2%, "
                "sample rate = %3%, length = %4%).",
                nbr_chn, int(bit_fmt), std::isfinite(sample_freq) ? sample_freq : -1.0, len);
    return Err_VALUE_OUT_OF_RANGE;
  }

  FileHeader hdr;
  copy_id(hdr._riff_header._name, _chunk_id_riff);
  hdr._riff_header._length = 36;
  copy_id(hdr._name_wave, _chunk_id_wave);
  copy_id(hdr._fmt_chunk._header._name, _chunk_id_fmt);
  hdr._fmt_chunk._header._length = 16;
  hdr._fmt_chunk._format_tag = (bit_fmt == SplFileBitFmt_F32) ? 3 : 1;
  hdr._fmt_chunk._channels = static_cast<std::uint16_t>(nbr_chn);
  const auto rate_int = static_cast<std::uint32_t>(rate_rnd);
  hdr._fmt_chunk._samples_per_sec = rate_int;
  hdr._fmt_chunk._avg_byte_per_sec = static_cast<std::uint32_t>(block_align) * rate_int;
  hdr._fmt_chunk._block_align = static_cast<std::uint16_t>(block_align);
  hdr._fmt_chunk._bits_per_sample = static_cast<std::uint16_t>(nbr_bytes * 8);
  copy_id(hdr._data_header._name, _chunk_id_data);
  hdr._data_header._length = 0;

  int ret = file.seek(0);
  if (ret == 0) {
    ret = file.write(reinterpret_cast<const std::uint8_t *>(&hdr), sizeof(hdr));
  }
  if (ret == 0) {
    _sample_freq = sample_freq;
    _length = 0;
    _data_chunk_pos = riff_hdr_len + std::int64_t(sizeof(ChunkFmt));
    _nominal_val = float(SplFileFmtTools::get_std_nominal_val(bit_fmt));
    _nbr_chn = nbr_chn;
    _spl_fmt = bit_fmt;
    _block_align = block_align;
    _creation_flag = true;
    if (len_ok > 0) {
      ret = file.set_length(get_data_pos(len_ok));
      if (ret == 0) {
        _length = len_ok;
        ret = do_validate_new_data(file);
      }
    }
  }
  if (ret != 0) {
    clear();
  }
  return ret;
}

int SplFileFmtWav::do_validate_new_data(kiv::sys::File &file) {
  // The lengths below assume the 44-byte layout of a file made here; the
  // header of any other file stays as it was (its length cannot change).
  if (!_creation_flag) {
    return 0;
  }
  const std::int64_t data_len = std::int64_t(_block_align) * _length;
  ChunkHeader data_hdr;
  copy_id(data_hdr._name, _chunk_id_data);
  data_hdr._length = static_cast<std::uint32_t>(data_len);
  ChunkHeader riff_hdr;
  copy_id(riff_hdr._name, _chunk_id_riff);
  riff_hdr._length = static_cast<std::uint32_t>(data_len + 36);

  int ret = file.seek(_data_chunk_pos);
  if (ret == 0) {
    ret = file.write(reinterpret_cast<const std::uint8_t *>(&data_hdr), sizeof(data_hdr));
  }
  if (ret == 0) {
    ret = file.seek(0);
  }
  if (ret == 0) {
    ret = file.write(reinterpret_cast<const std::uint8_t *>(&riff_hdr), sizeof(riff_hdr));
  }
  return ret;
}

void SplFileFmtWav::do_close() { clear(); }

int SplFileFmtWav::do_read_data(kiv::sys::File &file, DataType *dst_ptr, std::int64_t pos, long len) {
  int ret = 0;
  try {
    if (can_read_in_place()) {
      return read_data_in_place(file, dst_ptr, pos, len);
    }
    const long buf_size = compute_buf_size(len);
    const long frames_per_pass = buf_size / _block_align;
    // Filled by each read before it is converted.
    const auto buf = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(buf_size));
    ret = file.seek(get_data_pos(pos));
    while (len > 0 && ret == 0) {
      const long nbr_frames = std::min(len, frames_per_pass);
      ret = file.read(buf.get(), nbr_frames * _block_align);
      if (ret == 0) {
        convert_block_read(dst_ptr, buf.get(), nbr_frames);
        dst_ptr += nbr_frames * _nbr_chn;
        len -= nbr_frames;
      } else {
        // As a read in place leaves it.
        std::fill(dst_ptr, dst_ptr + nbr_frames * _nbr_chn, DataType(0));
      }
    }
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_read_data(): Exception.");
    ret = Err_EXCEPTION;
  }
  return ret;
}

int SplFileFmtWav::do_write_data(kiv::sys::File &file, const DataType *src_ptr, std::int64_t pos, long len) {
  // The header's 32-bit length could not describe more.
  if (pos < 0 || len < 0 || pos > _max_data_len_bytes / _block_align - len) {
    KIV_LOG_ERR("SplFileFmtWav::do_write_data(): Data would exceed the largest size of a file (pos = %1%, size = %2%).",
                pos, len);
    return Err_VALUE_OUT_OF_RANGE;
  }
  int ret = 0;
  try {
    const long buf_size = compute_buf_size(len);
    const long frames_per_pass = buf_size / _block_align;
    // Bytes of wide frames that hold no sample are written as zeros.
    const bool packed_flag = is_packed();
    // Room to place each pass at its file offset modulo 64, where the
    // kernel copies it fastest.
    const auto alloc_size = static_cast<std::size_t>(buf_size + 63);
    const auto buf = packed_flag ? std::make_unique_for_overwrite<std::uint8_t[]>(alloc_size)
                                 : std::make_unique<std::uint8_t[]>(alloc_size);
    if (pos > _length) {
      ret = file.set_length(get_data_pos(pos));
      if (ret == 0) {
        _length = pos;
      }
    }
    if (ret == 0) {
      ret = file.seek(get_data_pos(pos));
    }
    while (len > 0 && ret == 0) {
      const long nbr_frames = std::min(len, frames_per_pass);
      const auto buf_addr = reinterpret_cast<std::uintptr_t>(buf.get());
      std::uint8_t *const pass_ptr =
          buf.get() + (static_cast<std::uintptr_t>(get_data_pos(pos)) - buf_addr) % 64;
      convert_block_write(pass_ptr, src_ptr, nbr_frames);
      ret = file.write(pass_ptr, nbr_frames * _block_align);
      if (ret == 0) {
        src_ptr += nbr_frames * _nbr_chn;
        len -= nbr_frames;
        pos += nbr_frames;
        _length = std::max(_length, pos);
      }
    }
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_write_data(): Exception.");
    ret = Err_EXCEPTION;
  }
  return ret;
}

bool SplFileFmtWav::do_is_file_valid() const { return _length >= 0; }

bool SplFileFmtWav::do_is_file_being_created() const { return _creation_flag; }

std::int64_t SplFileFmtWav::do_get_length() const { return _length; }

int SplFileFmtWav::do_get_nbr_chn() const { return _nbr_chn; }

double SplFileFmtWav::do_get_sample_freq() const { return _sample_freq; }

SplFileBitFmt SplFileFmtWav::do_get_sample_format() const { return _spl_fmt; }

SplFileFmt SplFileFmtWav::do_get_file_format() const { return SplFileFmt_WAV; }

int SplFileFmtWav::do_read_extra_data(kiv::sys::File &file, SplFileExtData &ext_data) {
  int ret = 0;
  try {
    ext_data.clear();
    std::int64_t file_len = 0;
    ret = file.get_length(file_len);
    if (ret == 0) {
      ext_data.set_file_length(file_len);
      ret = SplFileFmtTools::read_and_store_part(file, ext_data, 0, _data_chunk_pos + std::int64_t(sizeof(ChunkHeader)));
    }
    const std::int64_t data_end = get_data_pos(_length);
    if (ret == 0 && file_len > data_end) {
      ret = SplFileFmtTools::read_and_store_part(file, ext_data, data_end, file_len - data_end);
    }
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_read_extra_data(): Exception");
    ret = Err_EXCEPTION;
  }
  return ret;
}

int SplFileFmtWav::find_chunk(kiv::sys::File &file, std::int64_t &pos, unsigned long &len, DataBuf *content_ptr,
                              const char *id_0, long min_size, long max_size) {
  pos = -1;
  std::int64_t file_len = 0;
  int ret = file.get_length(file_len);
  std::int64_t offset = riff_hdr_len;
  ChunkHeader hdr;
  while (ret == 0 && pos < 0 && offset <= file_len - std::int64_t(sizeof(hdr))) {
    ret = file.seek(offset);
    if (ret == 0) {
      ret = file.read(reinterpret_cast<std::uint8_t *>(&hdr), sizeof(hdr));
    }
    if (ret != 0) {
      break;
    }
    len = hdr._length;
    if (hdr._length == 0xFFFFFFFFu) {
      KIV_LOG_ERR("find_chunk(): unexpected chunk size.");
      return Err_WRONG_CHUNK_LENGTH;
    }
    if (compare_id(hdr._name, id_0)) {
      pos = offset;
    } else {
      std::int64_t next = offset + std::int64_t(sizeof(hdr)) + std::int64_t(hdr._length);
      // Other programs follow a chunk of odd length with a pad byte; take it
      // when a chunk header seems to start after it.
      if ((hdr._length & 1) != 0 && next + 1 <= file_len - std::int64_t(sizeof(hdr))) {
        std::uint8_t id_arr[CHUNK_ID_LEN];
        ret = file.seek(next + 1);
        if (ret == 0) {
          ret = file.read(id_arr, CHUNK_ID_LEN);
        }
        if (ret == 0 && is_printable_id(id_arr)) {
          ++next;
        }
      }
      offset = next;
    }
  }
  if (ret != 0 || pos < 0) {
    return ret;
  }

  if (std::int64_t(sizeof(hdr)) + std::int64_t(len) < min_size) {
    KIV_LOG_ERR("find_chunk(): Chunk too short.");
    return Err_WRONG_CHUNK_LENGTH;
  }
  if (content_ptr != nullptr) {
    const long nbr_bytes = static_cast<long>(std::min<std::int64_t>(len, max_size - long(sizeof(hdr))));
    try {
      content_ptr->resize(sizeof(hdr) + static_cast<std::size_t>(nbr_bytes));
    } catch (const std::exception &) {
      KIV_LOG_ERR("find_chunk(): Exception when trying to resize buffer.");
      return Err_EXCEPTION;
    }
    std::memcpy(content_ptr->data(), &hdr, sizeof(hdr));
    ret = file.read(content_ptr->data() + sizeof(hdr), nbr_bytes);
  }
  return ret;
}

bool SplFileFmtWav::compare_id(const void *data_ptr, const char *id_0) {
  return std::memcmp(data_ptr, id_0, CHUNK_ID_LEN) == 0;
}

void SplFileFmtWav::copy_id(void *dst_ptr, const char *id_0) { std::memcpy(dst_ptr, id_0, CHUNK_ID_LEN); }

bool SplFileFmtWav::is_packed() const {
  return _block_align == _nbr_chn * SplFileFmtTools::get_nbr_bytes_per_sample(_spl_fmt);
}

bool SplFileFmtWav::can_read_in_place() const {
  return SplFileFmtTools::get_nbr_bytes_per_sample(_spl_fmt) <= int(sizeof(DataType)) && is_packed();
}

int SplFileFmtWav::read_data_in_place(kiv::sys::File &file, DataType *dst_ptr, std::int64_t pos, long len) {
  const long dst_frame_bytes = long(_nbr_chn * sizeof(DataType));
  const long gap_per_frame = dst_frame_bytes - _block_align;
  const long frames_per_pass = std::max(max_in_place_pass_size / _block_align, 1L);
  std::int64_t file_pos = get_data_pos(pos);
  int ret = file.seek(file_pos);
  while (len > 0 && ret == 0) {
    long nbr_frames = std::min(len, frames_per_pass);
    auto *const pass_ptr = reinterpret_cast<std::uint8_t *>(dst_ptr);
    // The file's bytes go to the end of the floats they become.
    long lead = nbr_frames * gap_per_frame;
    // The kernel copies several times slower when the destination lies a
    // few bytes past the source modulo a page: the bytes land at the offset
    // they have in the file modulo 64, a few frames earlier, and those
    // frames go to the next pass.
    const long shift =
        long((reinterpret_cast<std::uintptr_t>(pass_ptr) + std::uintptr_t(lead) - std::uintptr_t(file_pos)) % 64);
    if (shift != 0 && lead >= min_aligned_lead) {
      nbr_frames -= (shift + gap_per_frame - 1) / gap_per_frame;
      lead -= shift;
    }
    std::uint8_t *const src_ptr = pass_ptr + lead;
    ret = file.read(src_ptr, nbr_frames * _block_align);
    if (ret == 0) {
      convert_in_place(dst_ptr, src_ptr, nbr_frames);
      dst_ptr += nbr_frames * _nbr_chn;
      len -= nbr_frames;
      file_pos += std::int64_t(nbr_frames) * _block_align;
    } else {
      // Silence rather than file bytes taken for floats.
      std::fill(dst_ptr, dst_ptr + nbr_frames * _nbr_chn, DataType(0));
    }
  }
  return ret;
}

void SplFileFmtWav::convert_in_place(DataType *dst_ptr, std::uint8_t *src_ptr, long nbr_frames) const {
  const long dst_frame_bytes = long(_nbr_chn * sizeof(DataType));
  alignas(64) std::uint8_t tmp_arr[8192];
  const long tmp_frames = long(sizeof(tmp_arr)) / _block_align;
  while (nbr_frames > 0) {
    // A group goes straight from its bytes to its floats when the floats end
    // where the bytes begin, so that no conversion writes over what it
    // reads. Each frame converted shortens the lead (from the next float to
    // the next byte) by the difference in width, and the lead covers that
    // for every frame left: no float reaches bytes not yet read. Groups
    // shrink with the lead; the last frames go through a copy.
    const long lead = long(src_ptr - reinterpret_cast<std::uint8_t *>(dst_ptr));
    long nbr = std::min(lead / dst_frame_bytes, nbr_frames);
    std::uint8_t *grp_src_ptr = src_ptr;
    if (nbr < tmp_frames) {
      nbr = std::min(nbr_frames, tmp_frames);
      std::memcpy(tmp_arr, src_ptr, std::size_t(nbr * _block_align));
      grp_src_ptr = tmp_arr;
    }
    convert_block_read(dst_ptr, grp_src_ptr, nbr);
    dst_ptr += nbr * _nbr_chn;
    src_ptr += nbr * _block_align;
    nbr_frames -= nbr;
  }
}

long SplFileFmtWav::compute_buf_size(long len) const {
  const std::int64_t nbr_bytes = std::int64_t(std::max(len, 0L)) * _block_align;
  return (nbr_bytes > max_buf_size - 1) ? max_buf_size : static_cast<long>(nbr_bytes);
}

void SplFileFmtWav::clear() {
  _length = -1;
  _data_chunk_pos = -1;
  _sample_freq = -1.0;
  _nominal_val = -1.0f;
  _spl_fmt = SplFileBitFmt_INVALID;
  _nbr_chn = -1;
  _block_align = -1;
  _creation_flag = false;
}

void SplFileFmtWav::convert_block_read(DataType *dst_ptr, std::uint8_t *src_ptr, long nbr_frames) const {
  using Conv = SplFileBitFmtConv;
  const float scale = 1.0f / _nominal_val;
  constexpr int order = Conv::BYTE_ORDER_NATIVE;
  switch (_spl_fmt) {
  case SplFileBitFmt_I8:
    Conv::conv_u8_to_n_generic(dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_S16:
    Conv::conv_s16_to_n_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_S24:
    Conv::conv_s24_to_n_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_S32:
    Conv::conv_s32_to_n_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_F32:
    Conv::conv_f32_to_n_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, 1.0f);
    break;
  default:
    break;
  }
}

void SplFileFmtWav::convert_block_write(std::uint8_t *dst_ptr, const DataType *src_ptr, long nbr_frames) const {
  using Conv = SplFileBitFmtConv;
  const float scale = _nominal_val;
  constexpr int order = Conv::BYTE_ORDER_NATIVE;
  switch (_spl_fmt) {
  case SplFileBitFmt_I8:
    Conv::conv_n_to_u8_generic(dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_S16:
    Conv::conv_n_to_s16_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_S24:
    Conv::conv_n_to_s24_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_S32:
    Conv::conv_n_to_s32_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, scale);
    break;
  case SplFileBitFmt_F32:
    Conv::conv_n_to_f32_generic(order, dst_ptr, src_ptr, nbr_frames, _nbr_chn, _block_align, 1.0f);
    break;
  default:
    break;
  }
}

} // namespace kiv::mesk
