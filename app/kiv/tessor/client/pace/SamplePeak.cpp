#include "kiv/tessor/client/pace/SamplePeak.h"

#include "kiv/mesk/SplFileBitFmtConv.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/File.h"
#include "kiv/sys/FileOp.h"
#include "kiv/sys/FileUtil.h"
#include "kiv/sys/Guid.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/tessor/client/pace/file/SampleCachePaths.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/util/BigEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

namespace kiv::tessor::client::pace {

namespace {

using kiv::sys::File;

// Another process may hold the file for writing for a moment.
constexpr int SAVE_OPEN_ATTEMPTS = 5;
constexpr double SAVE_OPEN_PAUSE_S = 0.1;

void make_header(std::uint8_t (&header)[SamplePeak::HEADER_LEN]) {
  std::memcpy(header, SamplePeak::_id, sizeof(SamplePeak::_id));
  kiv::util::BigEndian::write_uint32(header + 4, SamplePeak::VERSION);
}

bool exists_as_file(const std::string &path) {
  try {
    return File::exist(path.c_str(), File::ExistTypeFlag_FILE);
  } catch (const std::exception &e) {
    KIV_LOG_ERR("exists_as_file(): %1%", e.what());
    return false;
  }
}

// Each entry takes the message's peaks unless it holds a better rank.
void apply_entries(MinMaxComp *dst_ptr, const MinMax *src_ptr, std::size_t nbr_entries, std::uint8_t rank) {
  for (std::size_t i = 0; i < nbr_entries; ++i) {
    if (rank >= dst_ptr[i]._comp_level) {
      dst_ptr[i] = MinMaxComp{src_ptr[i]._min, src_ptr[i]._max, rank, 0};
    }
  }
}

MinMaxComp merge(const MinMaxComp &a, const MinMaxComp &b) {
  MinMaxComp m;
  m._min = std::min(a._min, b._min);
  m._max = std::max(a._max, b._max);
  m._comp_level = std::min(a._comp_level, b._comp_level);
  m._pad = 0;
  return m;
}

// The sample's channels, or 0 when its length and channels are out of
// range.
int checked_nbr_channels(const kiv::tessor::model::Sample &sample) {
  const std::int64_t nbr_chn = sample.get_chn_cnt();
  const std::int64_t len = sample.get_nbr_sample();
  const bool ok_flag = len >= 0 && nbr_chn >= 0 && nbr_chn <= std::numeric_limits<int>::max() &&
                       (nbr_chn == 0 || SamplePeak::compute_nbr_blocks(len) <= SamplePeak::MAX_NBR_ENTRIES / nbr_chn);
  if (!ok_flag) {
    KIV_LOG_ERR("SamplePeak::SamplePeak(): Sample of %1% frames and %2% channels taken as empty.", len, nbr_chn);
    return 0;
  }
  return static_cast<int>(nbr_chn);
}

} // namespace

SamplePeak::SamplePeak(const kiv::tessor::model::Sample &sample)
    : _guid(sample.use_guid()), _nbr_channels(checked_nbr_channels(sample)),
      _sample_len(sample.get_nbr_sample()),
      _sample_freq(sample.get_sample_freq()), _wav_path(SampleCachePaths::use_instance().get_sample_wav_path(_guid)) {
  init();
  if (load() == 0) {
    mipmap(0, _nbr_blocks_arr[0]);
  }
}

int SamplePeak::get_nbr_samples_per_peak(int level) const {
  return (level >= 0 && level < NBR_LEVELS) ? BLOCK_LEN << level : 0;
}

std::int64_t SamplePeak::get_nbr_peak(int level) const {
  return (level >= 0 && level < NBR_LEVELS) ? _nbr_blocks_arr[level] : 0;
}

const MinMaxComp *SamplePeak::get_peak_data_ptr(int level) const {
  if (level < 0 || level >= NBR_LEVELS || _level_arr[level].empty()) {
    return nullptr;
  }
  return _level_arr[level].data();
}

std::int64_t SamplePeak::compute_nbr_blocks(std::int64_t sample_len) {
  return sample_len <= 0 ? 0 : (sample_len - 1) / BLOCK_LEN + 1;
}

void SamplePeak::init() {
  const std::int64_t nbr_chn = std::max(_nbr_channels, 0);
  std::int64_t nbr_blocks = compute_nbr_blocks(_sample_len);
  for (int level = 0; level < NBR_LEVELS; ++level) {
    _nbr_blocks_arr[level] = nbr_blocks;
    _level_arr[level].assign(static_cast<std::size_t>(nbr_blocks * nbr_chn), MinMaxComp{0, 0, 0, 0});
    nbr_blocks = (nbr_blocks + 1) / 2;
  }
}

int SamplePeak::load() {
  const std::string path = SampleCachePaths::use_instance().get_sample_peak_path(_guid);
  if (path.empty()) {
    KIV_LOG_ERR("load(): empty path.");
    return 0;
  }
  if (!exists_as_file(path)) {
    return 0;
  }
  File file;
  int ret = file.open(path.c_str(), File::Flags_READ);
  if (ret != 0) {
    return ret;
  }
  std::uint8_t header[HEADER_LEN];
  ret = file.read(header, HEADER_LEN);
  if (ret != 0) {
    return ret;
  }
  if (std::memcmp(header, _id, sizeof(_id)) != 0) {
    KIV_LOG_ERR("peak: wrong id");
    return -1;
  }
  const std::uint32_t version = kiv::util::BigEndian::read_uint32(header + 4);
  if (version != VERSION) {
    KIV_LOG_ERR("peak: unsupported version");
    return -1;
  }
  std::vector<MinMaxComp> &level_0 = _level_arr[0];
  if (!level_0.empty()) {
    ret = file.read(reinterpret_cast<std::uint8_t *>(level_0.data()),
                    static_cast<long>(level_0.size() * sizeof(MinMaxComp)));
  }
  return ret;
}

void SamplePeak::mipmap(std::int64_t first, std::int64_t count) {
  if (count <= 0 || _nbr_channels <= 0) {
    return;
  }
  const std::int64_t nbr_chn = _nbr_channels;
  for (int level = 0; level < NBR_LEVELS - 1; ++level) {
    const std::vector<MinMaxComp> &src = _level_arr[level];
    std::vector<MinMaxComp> &dst = _level_arr[level + 1];
    const std::int64_t nbr_src_blocks = _nbr_blocks_arr[level];
    const std::int64_t lo = first / 2;
    const std::int64_t hi = (first + count - 1) / 2;
    for (std::int64_t j = lo; j <= hi; ++j) {
      const std::int64_t b = 2 * j;
      for (std::int64_t ch = 0; ch < nbr_chn; ++ch) {
        const MinMaxComp &e0 = src[static_cast<std::size_t>(b * nbr_chn + ch)];
        MinMaxComp &out = dst[static_cast<std::size_t>(j * nbr_chn + ch)];
        // An odd last block goes up unchanged.
        out = (b + 1 < nbr_src_blocks) ? merge(e0, src[static_cast<std::size_t>((b + 1) * nbr_chn + ch)]) : e0;
      }
    }
    first = lo;
    count = hi - lo + 1;
  }
}

std::int64_t SamplePeak::check_peak_data(const char *op_name, const PeakData &data, std::int64_t sample_len,
                                         int nbr_chn) {
  const std::int64_t nbr_blocks = compute_nbr_blocks(data._spl_len);
  bool ok_flag = data._spl_pos >= 0 && data._spl_len >= 0 && sample_len >= 0 && nbr_chn >= 0 &&
                 data._nbr_chn == static_cast<std::uint32_t>(nbr_chn) && data._comp_level >= 0 &&
                 data._comp_level <= 255;
  // Entries / channels, so that a huge length cannot overflow the product.
  if (ok_flag && nbr_chn > 0) {
    ok_flag = static_cast<std::int64_t>(data._min_max_arr.size() / static_cast<std::size_t>(nbr_chn)) >= nbr_blocks;
  }
  if (!ok_flag) {
    KIV_LOG_ERR("%1%(): Peak message ignored: position %2%, length %3%, %4% channels for %5%, %6% entries, rank %7%.",
                op_name, data._spl_pos, data._spl_len, data._nbr_chn, nbr_chn,
                static_cast<std::uint64_t>(data._min_max_arr.size()), data._comp_level);
    return -1;
  }
  return nbr_blocks;
}

void SamplePeak::add_peak_data(const PeakData &data) {
  const std::int64_t nbr_msg_blocks = check_peak_data("add_peak_data", data, _sample_len, _nbr_channels);
  if (nbr_msg_blocks < 0) {
    return;
  }
  const std::int64_t nbr_blocks = _nbr_blocks_arr[0];
  const std::int64_t first = data._spl_pos / BLOCK_LEN;
  if (first >= nbr_blocks || nbr_msg_blocks == 0 || _nbr_channels == 0) {
    return;
  }
  const std::int64_t count = std::min(nbr_msg_blocks, nbr_blocks - first);
  const std::int64_t nbr_chn = _nbr_channels;
  apply_entries(_level_arr[0].data() + first * nbr_chn, data._min_max_arr.data(),
                static_cast<std::size_t>(count * nbr_chn), static_cast<std::uint8_t>(data._comp_level));
  mipmap(first, count);
}

void SamplePeak::create_empty_if_needed(const std::string &peak_path, std::int64_t sample_len, int nbr_chn) {
  if (peak_path.empty()) {
    KIV_LOG_ERR("create_empty_if_needed(): empty path.");
    return;
  }
  if (exists_as_file(peak_path)) {
    return;
  }
  File file;
  if (file.open(peak_path.c_str(), File::Flags_WRITE | File::Flags_CREATE | File::Flags_ERASE) != 0) {
    return;
  }
  std::uint8_t header[HEADER_LEN];
  make_header(header);
  if (file.write(header, HEADER_LEN) == 0) {
    // The added length reads as zero entries.
    const std::int64_t nbr_entries = compute_nbr_blocks(sample_len) * std::max(nbr_chn, 0);
    file.set_length(HEADER_LEN + nbr_entries * std::int64_t(sizeof(MinMaxComp)));
  }
  file.close();
}

int SamplePeak::save(const kiv::sys::Guid &guid, const PeakData &data, std::int64_t sample_len, int nbr_chn) {
  return save(SampleCachePaths::use_instance().get_sample_peak_path(guid), data, sample_len, nbr_chn);
}

int SamplePeak::save(const std::string &peak_path, const PeakData &data, std::int64_t sample_len, int nbr_chn) {
  const std::int64_t nbr_msg_blocks = check_peak_data("save", data, sample_len, nbr_chn);
  if (nbr_msg_blocks < 0) {
    return Err_INVALID_PEAK_DATA;
  }
  create_empty_if_needed(peak_path, sample_len, nbr_chn);
  if (peak_path.empty()) {
    return kiv::sys::Err_CANNOT_OPEN_FILE;
  }

  File file;
  int ret = 0;
  for (int attempt = 0; attempt < SAVE_OPEN_ATTEMPTS; ++attempt) {
    if (attempt > 0) {
      kiv::sys::ThreadMgr::sleep(SAVE_OPEN_PAUSE_S);
    }
    ret = file.open(peak_path.c_str(), File::Flags_WRITE);
    if (ret == 0) {
      break;
    }
  }
  if (ret != 0) {
    return ret;
  }

  const std::int64_t nbr_blocks = compute_nbr_blocks(sample_len);
  const std::int64_t first = data._spl_pos / BLOCK_LEN;
  if (nbr_msg_blocks > 0 && nbr_chn > 0 && first < nbr_blocks) {
    const std::int64_t count = std::min(nbr_msg_blocks, nbr_blocks - first) * nbr_chn;
    const std::int64_t offset = HEADER_LEN + first * nbr_chn * std::int64_t(sizeof(MinMaxComp));
    const long nbr_bytes = static_cast<long>(count * std::int64_t(sizeof(MinMaxComp)));
    std::vector<MinMaxComp> entry_arr(static_cast<std::size_t>(count));
    auto *byte_ptr = reinterpret_cast<std::uint8_t *>(entry_arr.data());
    ret = file.seek(offset);
    if (ret == 0) {
      ret = file.read(byte_ptr, nbr_bytes);
    }
    if (ret == 0) {
      apply_entries(entry_arr.data(), data._min_max_arr.data(), entry_arr.size(),
                    static_cast<std::uint8_t>(data._comp_level));
      ret = file.seek(offset);
    }
    if (ret == 0) {
      ret = file.write(byte_ptr, nbr_bytes);
    }
  }
  const int close_ret = file.close();
  return (ret != 0) ? ret : close_ret;
}

int SamplePeak::create(const std::string &peak_path, const PeakData &data) {
  if (peak_path.empty()) {
    KIV_LOG_ERR("create(): empty path.");
    return Err_INVALID_PEAK_DATA;
  }
  if (data._comp_level < 0 || data._comp_level > 255) {
    KIV_LOG_ERR("create(): Peak message ignored: rank %1%.", data._comp_level);
    return Err_INVALID_PEAK_DATA;
  }

  // Beside the destination, so that the final move is a rename.
  kiv::sys::Guid guid;
  guid.generate();
  const auto dir_len = static_cast<std::size_t>(kiv::sys::FileUtil::find_last_dir_delimiter(peak_path) + 1);
  const std::string tmp_path = peak_path.substr(0, dir_len) + guid.to_string(false, false) + ".temp";

  std::vector<std::uint8_t> content(HEADER_LEN + data._min_max_arr.size() * sizeof(MinMaxComp));
  std::uint8_t header[HEADER_LEN];
  make_header(header);
  std::memcpy(content.data(), header, HEADER_LEN);
  const auto rank = static_cast<std::uint8_t>(data._comp_level);
  std::uint8_t *pos_ptr = content.data() + HEADER_LEN;
  for (const MinMax &mm : data._min_max_arr) {
    const MinMaxComp entry{mm._min, mm._max, rank, 0};
    std::memcpy(pos_ptr, &entry, sizeof(entry));
    pos_ptr += sizeof(entry);
  }

  File file;
  int ret = file.open(tmp_path.c_str(), File::Flags_WRITE | File::Flags_CREATE | File::Flags_ERASE);
  if (ret != 0) {
    return ret;
  }
  ret = file.write(content.data(), static_cast<long>(content.size()));
  const int close_ret = file.close();
  if (ret == 0) {
    ret = close_ret;
  }
  if (ret == 0) {
    ret = kiv::sys::FileOp::renamoverase_file(tmp_path.c_str(), peak_path.c_str());
  }
  if (ret != 0) {
    std::remove(tmp_path.c_str());
  }
  return ret;
}

void SamplePeak::process_samples(MinMax *out_ptr, unsigned int nbr_chn, const float *src_ptr,
                                 unsigned int nbr_frames) {
  for (unsigned int pos = 0; pos < nbr_frames; pos += BLOCK_LEN) {
    const unsigned int len = std::min(nbr_frames - pos, static_cast<unsigned int>(BLOCK_LEN));
    const float *block_ptr = src_ptr + std::size_t(pos) * nbr_chn;
    for (unsigned int ch = 0; ch < nbr_chn; ++ch) {
      process_buffer(*out_ptr, block_ptr + ch, nbr_chn, len);
      ++out_ptr;
    }
  }
}

void SamplePeak::process_buffer_interleaved(MinMax *out_ptr, int nbr_chn, const float *src_ptr,
                                            unsigned int nbr_frames) {
  for (int ch = 0; ch < nbr_chn; ++ch) {
    process_buffer(out_ptr[ch], src_ptr + ch, static_cast<unsigned int>(nbr_chn), nbr_frames);
  }
}

void SamplePeak::process_buffer(MinMax &out, const float *src_ptr, unsigned int step, unsigned int count) {
  // (s < m ? s : m) keeps m when s is a NaN.
  auto lower = [](float m, float s) { return s < m ? s : m; };
  auto upper = [](float m, float s) { return s > m ? s : m; };
  float val_min[2] = {0.0f, 0.0f};
  float val_max[2] = {0.0f, 0.0f};
  const std::size_t stride = step;
  unsigned int i = 0;
  for (; i + 4 <= count; i += 4) {
    const float s0 = src_ptr[0];
    const float s1 = src_ptr[stride];
    const float s2 = src_ptr[2 * stride];
    const float s3 = src_ptr[3 * stride];
    val_min[0] = lower(lower(val_min[0], s0), s1);
    val_min[1] = lower(lower(val_min[1], s2), s3);
    val_max[0] = upper(upper(val_max[0], s0), s1);
    val_max[1] = upper(upper(val_max[1], s2), s3);
    src_ptr += 4 * stride;
  }
  for (; i < count; ++i) {
    val_min[0] = lower(val_min[0], *src_ptr);
    val_max[0] = upper(val_max[0], *src_ptr);
    src_ptr += stride;
  }
  const float result[2] = {lower(val_min[0], val_min[1]), upper(val_max[0], val_max[1])};
  std::uint8_t bytes[2];
  kiv::mesk::SplFileBitFmtConv::conv_n_to_s8(bytes, result, 2, 127.0f);
  out._min = static_cast<std::int8_t>(bytes[0]);
  out._max = static_cast<std::int8_t>(bytes[1]);
}

} // namespace kiv::tessor::client::pace
