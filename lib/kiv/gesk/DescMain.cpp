#include "kiv/gesk/DescMain.h"

#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

namespace kiv::gesk {

void DescMain::add_desc_part(DescInterface &part) {
  if (std::find(_desc_list.begin(), _desc_list.end(), &part) == _desc_list.end()) {
    _desc_list.push_back(&part);
  }
}

int DescMain::conv_to_bin(std::vector<std::uint8_t> &data) const {
  try {
    data.clear();
    kiv::util::BinaryStreamOutput out(data);
    out.write(std::uint32_t{0});
    out.write(ATOM);
    out.write(static_cast<std::uint32_t>(_desc_list.size()));
    for (const DescInterface *part_ptr : _desc_list) {
      std::vector<std::uint8_t> part_data;
      kiv::util::BinaryStreamOutput part_out(part_data);
      part_ptr->write(part_out);
      out.write(static_cast<std::uint32_t>(part_data.size() + 4));
      out.write(part_data.data(), static_cast<std::uint32_t>(part_data.size()));
    }
    out.overwrite(static_cast<std::uint32_t>(data.size()), 0);
  } catch (...) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain::conv_to_bin: Exception.");
    return kiv::smev::Err_EXCEPTION;
  }
  return 0;
}

int DescMain::conv_to_bin(std::uint8_t *data, int &len) const {
  std::vector<std::uint8_t> bin;
  const int ret = conv_to_bin(bin);
  if (ret != 0) {
    return ret;
  }
  if (len < 0 || static_cast<std::size_t>(len) < bin.size()) {
    return kiv::smev::Err_NO_ROOM;
  }
  if (data == nullptr) {
    return kiv::smev::Err_INVALID_ARGUMENT; // room announced without a buffer
  }
  std::memcpy(data, bin.data(), bin.size());
  len = static_cast<int>(bin.size());
  return 0;
}

int DescMain::conv_from_bin(const std::vector<std::uint8_t> &data) {
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain: desc size mismatch");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  return conv_from_bin(data.data(), static_cast<int>(data.size()));
}

int DescMain::conv_from_bin(const std::uint8_t *data, int len) {
  try {
    return read_parts(data, len);
  } catch (...) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain::conv_from_bin: Exception.");
    return kiv::smev::Err_EXCEPTION;
  }
}

int DescMain::read_parts(const std::uint8_t *data, int len) {
  if (len < 0 || (data == nullptr && len > 0)) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain: desc size mismatch");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  kiv::util::BinaryStreamInput in(data, static_cast<std::uint32_t>(len));
  std::uint32_t total = 0;
  if (in.read(total, "DescMain: Error while reading desc size") != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  if (total != static_cast<std::uint32_t>(len)) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain: desc size mismatch");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  std::uint32_t atom = 0;
  if (in.read(atom, "DescMain: Error while reading desc atom") != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  if (atom != ATOM) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain: desc atom mismatch");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  std::uint32_t nbr_parts = 0;
  if (in.read(nbr_parts, "DescMain: Error while reading number desc") != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  for (std::uint32_t i = 0; i < nbr_parts; ++i) {
    std::uint32_t part_size = 0;
    if (in.read(part_size, "DescMain: Error while reading sub desc size") != 0) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    if (part_size <= 8) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain: sub desc size wrong");
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    std::uint32_t part_atom = 0;
    if (in.read(part_atom, "DescMain: Error while reading sub atom") != 0) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    const std::uint32_t payload_size = part_size - 8;
    DescInterface *part_ptr = find(part_atom);
    if (part_ptr != nullptr) {
      const std::uint8_t *payload_ptr = nullptr;
      if (in.read(payload_ptr, payload_size, "DescMain: Error while reading sub desc") != 0) {
        return kiv::smev::Err_DATA_CORRUPTED;
      }
      // The part sees its payload only, and must use all of it.
      kiv::util::BinaryStreamInput part_in(payload_ptr, payload_size);
      if (part_ptr->read(part_in) != 0) {
        return kiv::smev::Err_DATA_CORRUPTED;
      }
      if (!part_in.empty()) {
        KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain::read_parts(): Sub desc not fully read (%1% bytes left).",
                static_cast<unsigned>(part_in.size()));
        return kiv::smev::Err_DATA_CORRUPTED;
      }
    } else if (payload_size > in.size()) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "DescMain: skipping atom failed");
      return kiv::smev::Err_DATA_CORRUPTED;
    } else {
      in.advance(static_cast<std::int32_t>(payload_size));
    }
  }
  return 0;
}

DescInterface *DescMain::find(std::uint32_t atom) const {
  for (DescInterface *part_ptr : _desc_list) {
    if (part_ptr->atom() == atom) {
      return part_ptr;
    }
  }
  return nullptr;
}

} // namespace kiv::gesk
