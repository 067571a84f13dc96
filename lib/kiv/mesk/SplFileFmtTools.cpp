#include "kiv/mesk/SplFileFmtTools.h"

#include "kiv/mesk/Err.h"
#include "kiv/mesk/SplFileExtData.h"
#include "kiv/mesk/SplFileFmtMgr.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/File.h"
#include "kiv/util/TraceTools.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace kiv::mesk {

namespace {

using kiv::odbg::Debugger;

struct BitFmtInfo {
  int nbr_bytes;
  double nominal_val;
};

// Indexed by bit format + 1.
constexpr BitFmtInfo bit_fmt_info_arr[] = {
    {1, 1.0},          // SplFileBitFmt_INVALID
    {1, 128.0},        // SplFileBitFmt_I8
    {2, 32768.0},      // SplFileBitFmt_S16
    {3, 8388608.0},    // SplFileBitFmt_S24
    {4, 2147483648.0}, // SplFileBitFmt_S32
    {4, 1.0},          // SplFileBitFmt_F32
    {1, 1.0},          // SplFileBitFmt_NBR_ELT
};

const BitFmtInfo &use_bit_fmt_info(SplFileBitFmt bit_fmt) {
  const int index = std::clamp(int(bit_fmt), int(SplFileBitFmt_INVALID), int(SplFileBitFmt_NBR_ELT)) + 1;
  return bit_fmt_info_arr[index];
}

// One GiB: the largest part read at once.
constexpr std::int64_t max_part_len = std::int64_t(1) << 30;

} // namespace

int SplFileFmtTools::get_nbr_bytes_per_sample(SplFileBitFmt bit_fmt) { return use_bit_fmt_info(bit_fmt).nbr_bytes; }

double SplFileFmtTools::get_std_nominal_val(SplFileBitFmt bit_fmt) { return use_bit_fmt_info(bit_fmt).nominal_val; }

int SplFileFmtTools::detect_format(kiv::sys::File &file, FormatSPtr &fmt_sptr, SplFileFmtMgr &fmt_mgr) {
  int ret = 0;
  try {
    std::uint8_t hdr_arr[SplFileFmtFactoryInterface::FMT_DETECT_LEN] = {};
    std::int64_t file_len = 0;
    ret = file.get_length(file_len);
    if (ret == 0) {
      ret = file.seek(0);
    }
    const long nbr_bytes = static_cast<long>(std::min<std::int64_t>(file_len, sizeof(hdr_arr)));
    if (ret == 0) {
      ret = file.read(hdr_arr, nbr_bytes);
    }
    int fmt_id = -1;
    if (ret == 0) {
      ret = fmt_mgr.detect_format(file, fmt_id, hdr_arr);
      if (ret == Err_UNKNOWN_FILE_FORMAT && fmt_id == -1) {
        char hex_0[128 + 1];
        kiv::util::TraceTools::dump_mem_as_hex(hex_0, sizeof(hex_0), hdr_arr, nbr_bytes);
        KIV_LOG_ERR("detect_format(): format is unknown: %1%", static_cast<const char *>(hex_0));
      }
    }
    if (ret == 0) {
      ret = fmt_mgr.create_format(fmt_sptr, fmt_id);
    }
  } catch (const std::exception &) {
    KIV_LOG_ERR("detect_format(): Exception");
    ret = Err_EXCEPTION;
  }
  if (ret != 0) {
    fmt_sptr.destroy();
  }
  return ret;
}

int SplFileFmtTools::write_parts(kiv::sys::File &file, const SplFileExtData &ext_data) {
  std::int64_t file_len = 0;
  int ret = file.get_length(file_len);
  if (ret != 0) {
    return ret;
  }
  const std::int64_t extent = ext_data.get_max_extent();
  if (file_len < extent) {
    KIV_LOG(Debugger::Level_WARNING, "write_parts(): file length has to be extended from %1% to %2%.", file_len,
            extent);
    ret = file.set_length(extent);
  }
  const int nbr_parts = ext_data.get_nbr_parts();
  for (int index = 0; index < nbr_parts && ret == 0; ++index) {
    ret = file.seek(ext_data.get_part_pos(index));
    if (ret == 0) {
      ret = file.write(ext_data.use_part_data(index), ext_data.get_part_len(index));
    }
  }
  return ret;
}

int SplFileFmtTools::read_and_store_part(kiv::sys::File &file, SplFileExtData &ext_data, std::int64_t pos,
                                         std::int64_t len) {
  std::int64_t file_len = 0;
  int ret = file.get_length(file_len);
  if (ret != 0) {
    return ret;
  }
  try {
    if (pos + len > file_len) {
      KIV_LOG(Debugger::Level_WARNING,
              "read_and_store_part(): Part is out of file, shortening it (pos = %1%, len = %2%, file size = %3%).",
              pos, len, file_len);
      len = (pos < file_len) ? file_len - pos : 0;
    }
    std::vector<std::uint8_t> buf;
    while (len > 0 && ret == 0) {
      const std::int64_t step_len = std::min(len, max_part_len);
      buf.resize(static_cast<std::size_t>(step_len));
      ret = file.seek(pos);
      if (ret == 0) {
        ret = file.read(buf.data(), static_cast<long>(step_len));
      }
      if (ret == 0) {
        ret = ext_data.add_part(buf.data(), pos, static_cast<long>(step_len));
      }
      pos += step_len;
      len -= step_len;
    }
  } catch (const std::exception &) {
    KIV_LOG_ERR("read_and_store_part(): Exception (pos = %1%, len = %2%, file size = %3%).", pos, len, file_len);
    ret = Err_EXCEPTION;
  }
  return ret;
}

} // namespace kiv::mesk
