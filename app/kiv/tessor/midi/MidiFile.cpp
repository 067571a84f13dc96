#include "kiv/tessor/midi/MidiFile.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/File.h"
#include "kiv/tessor/midi/Constants.h"

#include <algorithm>
#include <exception>

namespace kiv::tessor::midi {

namespace {

constexpr int ERR_FORMAT = -1;
// Bytes of a track or instrument name that are kept.
constexpr std::size_t MAX_NAME_LEN = 256;

bool is_existing_file(const char *path) {
  try {
    return kiv::sys::File::exist(path, kiv::sys::File::ExistTypeFlag_FILE);
  } catch (const std::exception &) {
    return false;
  }
}

// Logs what is wrong with the path; opening it fails later on its own.
bool check_path(const char *path, const char *empty_msg) {
  if (path == nullptr || path[0] == '\0') {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, empty_msg);
    return false;
  }
  if (!is_existing_file(path)) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "file does not exist");
    return false;
  }
  return true;
}

int read_bytes(kiv::sys::File &file, void *buf_ptr, std::size_t len) {
  return file.read(static_cast<std::uint8_t *>(buf_ptr), static_cast<long>(len));
}

} // namespace

int MidiFile::init(const char *path) {
  check_path(path, "init(): empty path.");
  kiv::sys::File file;
  std::int64_t pos = 0;
  std::int64_t file_len = 0;
  int ticks_per_beat = 0;
  int ret = read_header(file, path, pos, file_len, ticks_per_beat);
  if (ret == 0) {
    _beat_per_tick = 1.0 / ticks_per_beat;
    while (ret == 0 && pos < file_len) {
      ret = parse_track(file, file_len, pos);
    }
  }
  if (file.is_open()) {
    file.close();
  }
  return ret;
}

void MidiFile::restore() {
  _track_arr.clear();
  _beat_per_tick = 0;
  _running_status = 0;
}

bool MidiFile::is_midi_file(const char *path) {
  if (!check_path(path, "is_midi_file(): empty path.")) {
    return false;
  }
  kiv::sys::File file;
  std::int64_t pos = 0;
  std::int64_t file_len = 0;
  int ticks_per_beat = 0;
  const int ret = read_header(file, path, pos, file_len, ticks_per_beat);
  if (file.is_open()) {
    file.close();
  }
  return ret == 0;
}

int MidiFile::read_header(kiv::sys::File &file, const char *path, std::int64_t &pos, std::int64_t &file_len,
                          int &ticks_per_beat) {
  int ret = file.open(path == nullptr ? "" : path, kiv::sys::File::Flags_READ);
  if (ret == 0) {
    ret = file.get_length(file_len);
  }
  ChunkHeader header;
  if (ret == 0) {
    ret = read_bytes(file, &header, sizeof(header));
  }
  if (ret != 0) {
    return ret;
  }
  if (!is_head_chunk(header)) {
    return ERR_FORMAT;
  }
  if (file_len > MAX_FILE_SIZE) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "we reject MIDI files which size is > 10Mb");
    return ERR_FORMAT;
  }
  const std::int64_t data_len = header.get_size();
  if (data_len > file_len - static_cast<std::int64_t>(sizeof(header))) {
    return ERR_FORMAT;
  }

  std::uint8_t head_bytes[HeadData::SIZE];
  ret = read_bytes(file, head_bytes, sizeof(head_bytes));
  if (ret != 0) {
    return ret;
  }
  HeadData head;
  head.decode(head_bytes);
  ret = check_head_data(head);
  if (ret != 0) {
    return ret;
  }
  ticks_per_beat = head._division & 0x7FFF;
  pos = static_cast<std::int64_t>(sizeof(header)) + data_len;
  return 0;
}

bool MidiFile::is_head_chunk(const ChunkHeader &header) {
  return header.has_id(Constants::_header_fcc_id) && header.get_size() > 5;
}

bool MidiFile::is_track_chunk(const ChunkHeader &header) {
  return header.has_id(Constants::_track_fcc_id);
}

int MidiFile::check_head_data(const HeadData &head) {
  if (head._format > Constants::Format_INDEPENDANT || head._track_count == 0) {
    return ERR_FORMAT;
  }
  if ((head._division & 0x8000) != 0) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "we do not support SMPTE files");
    return ERR_FORMAT;
  }
  if ((head._division & 0x7FFF) == 0) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "invalid tick per beat value");
    return ERR_FORMAT;
  }
  return 0;
}

int MidiFile::parse_track(kiv::sys::File &file, std::int64_t file_len, std::int64_t &pos) {
  _running_status = 0;
  int ret = file.seek(pos);
  ChunkHeader header;
  if (ret == 0) {
    ret = read_bytes(file, &header, sizeof(header));
  }
  if (ret != 0) {
    return ret;
  }
  if (!is_track_chunk(header)) {
    return ERR_FORMAT;
  }
  const std::int64_t data_pos = pos + static_cast<std::int64_t>(sizeof(header));
  const std::int64_t data_len = header.get_size();
  if (data_len > file_len - data_pos) {
    return ERR_FORMAT;
  }
  ByteArray data(static_cast<std::size_t>(data_len));
  if (!data.empty()) {
    ret = read_bytes(file, data.data(), data.size());
    if (ret != 0) {
      return ret;
    }
  }

  Track track;
  double time = 0;
  std::size_t offset = 0;
  while (offset < data.size()) {
    std::uint32_t delta = 0;
    ret = parse_variable_len_val(data, offset, delta);
    if (ret == 0) {
      time += delta * _beat_per_tick;
      ret = parse_msg(data, offset, track, time);
    }
    if (ret != 0) {
      return ret;
    }
  }
  _track_arr.push_back(std::move(track));
  pos = data_pos + data_len;
  return 0;
}

int MidiFile::parse_variable_len_val(const ByteArray &data, std::size_t &offset, std::uint32_t &val) {
  if (offset >= data.size()) {
    return ERR_FORMAT;
  }
  std::uint8_t byte = data[offset++];
  val = byte & 0x7Fu;
  int nbr_more = 0;
  while ((byte & 0x80) != 0) {
    if (offset >= data.size()) {
      return ERR_FORMAT;
    }
    byte = data[offset++];
    ++nbr_more;
    if (nbr_more <= 3) {
      val = (val << 7) | (byte & 0x7Fu);
    }
  }
  return (nbr_more > 3) ? ERR_FORMAT : 0;
}

int MidiFile::parse_msg(const ByteArray &data, std::size_t &offset, Track &track, double time) {
  if (offset >= data.size()) {
    return ERR_FORMAT;
  }
  const std::uint8_t first = data[offset];
  if (first < 0x80) {
    if (_running_status == 0) {
      return ERR_FORMAT;
    }
    return parse_msg_midi(data, offset, track, time);
  }
  if (first < 0xF0) {
    return parse_msg_midi(data, offset, track, time);
  }
  if (first == 0xF0 || first == 0xF7) {
    return parse_msg_sys_ex(data, offset);
  }
  if (first == Constants::Type_META_EVENT) {
    return parse_msg_meta(data, offset, track, time);
  }
  // System common and real-time bytes have no place in a file's track.
  return ERR_FORMAT;
}

int MidiFile::parse_msg_midi(const ByteArray &data, std::size_t &offset, Track &track, double time) {
  unsigned char status = _running_status;
  if ((data[offset] & 0x80) != 0) {
    status = data[offset++];
    _running_status = status;
  }
  ChnEvent evt;
  evt._timestamp = time;
  evt._byte_arr[0] = status;
  const int nbr_data = Constants::get_nbr_data_bytes(status);
  for (int i = 0; i < nbr_data; ++i) {
    if (offset >= data.size()) {
      return ERR_FORMAT;
    }
    const std::uint8_t byte = data[offset];
    if ((byte & 0x80) != 0) {
      // Cut short by the next status byte: stored with its missing bytes 0.
      break;
    }
    evt._byte_arr[1 + i] = byte;
    ++offset;
  }
  track._chn_event_arr.push_back(evt);
  return 0;
}

int MidiFile::parse_msg_sys_ex(const ByteArray &data, std::size_t &offset) {
  _running_status = 0;
  ++offset;
  std::uint32_t len = 0;
  const int ret = parse_variable_len_val(data, offset, len);
  if (ret != 0) {
    return ret;
  }
  if (len > data.size() - offset) {
    return ERR_FORMAT;
  }
  offset += len;
  return 0;
}

int MidiFile::parse_msg_meta(const ByteArray &data, std::size_t &offset, Track &track, double time) {
  _running_status = 0;
  ++offset;
  if (offset >= data.size()) {
    return ERR_FORMAT;
  }
  const int type = data[offset++];
  std::uint32_t len = 0;
  const int ret = parse_variable_len_val(data, offset, len);
  if (ret != 0) {
    return ret;
  }
  if (len > data.size() - offset) {
    return ERR_FORMAT;
  }

  std::string *name_ptr = nullptr;
  if (type == Constants::MetaEvent_TRK_NAME) {
    name_ptr = &track._track_name;
  } else if (type == Constants::MetaEvent_INST_NAME) {
    name_ptr = &track._instrument_name;
  } else if (type == Constants::MetaEvent_EOT) {
    track._duration = time;
  }
  // The first name of a track wins.
  if (name_ptr != nullptr && name_ptr->empty()) {
    const std::size_t copy_len = std::min<std::size_t>(len, MAX_NAME_LEN);
    name_ptr->assign(reinterpret_cast<const char *>(data.data() + offset), copy_len);
    rectify_string(*name_ptr);
  }
  offset += len;
  return 0;
}

void MidiFile::rectify_string(std::string &txt) {
  const std::size_t nul_pos = txt.find('\0');
  if (nul_pos != std::string::npos) {
    txt.resize(nul_pos);
  }
  for (char &c : txt) {
    if ((static_cast<unsigned char>(c) & 0x80) != 0) {
      c = '*';
    }
  }
}

} // namespace kiv::tessor::midi
