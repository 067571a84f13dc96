#include "kiv/tessor/midi/MidiFileWriter.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/File.h"
#include "kiv/tessor/midi/ChunkHeader.h"
#include "kiv/tessor/midi/Constants.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::midi {

namespace {

constexpr int ERR_FORMAT = -1;
// Characters of a name that are written.
constexpr std::size_t MAX_NAME_LEN = 255;
constexpr std::size_t MAX_NBR_TRACKS = 0xFFFF;

// Ticks from one time to the next, rounded; false when they do not fit.
bool compute_delta_ticks(double prev_timestamp, double timestamp, std::int64_t &ticks) {
  const double val = std::floor((timestamp - prev_timestamp) * MidiFileWriter::DIVISION + 0.5);
  if (!(val < static_cast<double>(MidiFileWriter::MAX_DELTA_TICKS))) {
    return false;
  }
  ticks = (val > 0) ? static_cast<std::int64_t>(val) : 0;
  return true;
}

void append_u16(std::vector<std::uint8_t> &buf, std::uint32_t val) {
  buf.push_back(static_cast<std::uint8_t>(val >> 8));
  buf.push_back(static_cast<std::uint8_t>(val));
}

void append_u32(std::vector<std::uint8_t> &buf, std::uint32_t val) {
  append_u16(buf, val >> 16);
  append_u16(buf, val & 0xFFFF);
}

void append_id(std::vector<std::uint8_t> &buf, const char *id) {
  buf.insert(buf.end(), id, id + ChunkHeader::ID_LEN);
}

} // namespace

int MidiFileWriter::write(const char *path, const std::list<Track> &track_arr) {
  int ret = check_tracks(track_arr);
  if (ret != 0) {
    return ret;
  }
  kiv::sys::File file;
  ret = file.open(path, kiv::sys::File::Flags_WRITE | kiv::sys::File::Flags_CREATE | kiv::sys::File::Flags_ERASE);
  if (ret != 0) {
    return ret;
  }
  ret = write_header(file, track_arr);
  if (ret == 0) {
    ret = write_tracks(file, track_arr);
  }
  const int ret_close = file.close();
  return (ret != 0) ? ret : ret_close;
}

int MidiFileWriter::check_tracks(const std::list<Track> &track_arr) {
  if (track_arr.size() > MAX_NBR_TRACKS) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "MidiFileWriter::write(): %1% tracks do not fit a MIDI file.",
            static_cast<std::uint64_t>(track_arr.size()));
    return ERR_FORMAT;
  }
  int track_index = 0;
  for (const Track &track : track_arr) {
    double prev_timestamp = 0;
    std::int64_t ticks = 0;
    int evt_index = 0;
    for (const ChnEvent &evt : track._chn_event_arr) {
      if (!compute_delta_ticks(prev_timestamp, evt._timestamp, ticks)) {
        KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
                "MidiFileWriter::write(): Event %1% of track %2% is too far from the one before to fit a MIDI file.",
                evt_index, track_index);
        return ERR_FORMAT;
      }
      prev_timestamp = evt._timestamp;
      ++evt_index;
    }
    if (!compute_delta_ticks(prev_timestamp, track._duration, ticks)) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
              "MidiFileWriter::write(): The end of track %1% is too far from its last event to fit a MIDI file.",
              track_index);
      return ERR_FORMAT;
    }
    ++track_index;
  }
  return 0;
}

int MidiFileWriter::write_header(kiv::sys::File &file, const std::list<Track> &track_arr) {
  ByteArray buf;
  append_id(buf, Constants::_header_fcc_id);
  append_u32(buf, HeadData::SIZE);
  const int format = (track_arr.size() == 1) ? Constants::Format_SINGLE : Constants::Format_MULTIPLE;
  append_u16(buf, static_cast<std::uint32_t>(format));
  append_u16(buf, static_cast<std::uint32_t>(track_arr.size()));
  append_u16(buf, DIVISION);
  return file.write(buf.data(), static_cast<long>(buf.size()));
}

int MidiFileWriter::write_tracks(kiv::sys::File &file, const std::list<Track> &track_arr) {
  for (const Track &track : track_arr) {
    const int ret = write_track(file, track);
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

int MidiFileWriter::write_track(kiv::sys::File &file, const Track &track) {
  ByteArray buf;
  append_id(buf, Constants::_track_fcc_id);
  append_u32(buf, 0);
  const std::size_t data_pos = buf.size();

  if (!track._track_name.empty()) {
    write_var_len_data(buf, 0);
    buf.push_back(Constants::Type_META_EVENT);
    buf.push_back(Constants::MetaEvent_TRK_NAME);
    write_string(buf, track._track_name);
  }
  if (!track._instrument_name.empty()) {
    write_var_len_data(buf, 0);
    buf.push_back(Constants::Type_META_EVENT);
    buf.push_back(Constants::MetaEvent_INST_NAME);
    write_string(buf, track._instrument_name);
  }
  write_chn_events(buf, track);

  const double last_timestamp = track._chn_event_arr.empty() ? 0.0 : track._chn_event_arr.back()._timestamp;
  write_timestamp(buf, last_timestamp, track._duration);
  buf.push_back(Constants::Type_META_EVENT);
  buf.push_back(Constants::MetaEvent_EOT);
  buf.push_back(0);

  const auto data_len = static_cast<std::uint32_t>(buf.size() - data_pos);
  ByteArray len_bytes;
  append_u32(len_bytes, data_len);
  std::copy(len_bytes.begin(), len_bytes.end(), buf.begin() + static_cast<std::ptrdiff_t>(data_pos - 4));
  return file.write(buf.data(), static_cast<long>(buf.size()));
}

void MidiFileWriter::write_chn_events(ByteArray &buf, const Track &track) {
  double prev_timestamp = 0;
  for (const ChnEvent &evt : track._chn_event_arr) {
    write_timestamp(buf, prev_timestamp, evt._timestamp);
    write_chn_event(buf, evt);
    prev_timestamp = evt._timestamp;
  }
}

void MidiFileWriter::write_chn_event(ByteArray &buf, const ChnEvent &evt) {
  const unsigned char status = evt._byte_arr[0];
  buf.push_back(status);
  const int nbr_data = Constants::get_nbr_data_bytes(status);
  for (int i = 0; i < nbr_data; ++i) {
    buf.push_back(evt._byte_arr[1 + i]);
  }
}

void MidiFileWriter::write_timestamp(ByteArray &buf, double prev_timestamp, double timestamp) {
  // check_tracks has made sure every delta fits.
  std::int64_t ticks = 0;
  compute_delta_ticks(prev_timestamp, timestamp, ticks);
  write_var_len_data(buf, static_cast<std::uint32_t>(ticks));
}

void MidiFileWriter::write_var_len_data(ByteArray &buf, std::uint32_t val) {
  std::uint8_t groups[5];
  int nbr = 0;
  do {
    groups[nbr++] = static_cast<std::uint8_t>(val & 0x7F);
    val >>= 7;
  } while (val != 0);
  while (nbr > 1) {
    buf.push_back(static_cast<std::uint8_t>(groups[--nbr] | 0x80));
  }
  buf.push_back(groups[0]);
}

void MidiFileWriter::write_string(ByteArray &buf, const std::string &txt) {
  const std::size_t len = std::min(txt.size(), MAX_NAME_LEN);
  write_var_len_data(buf, static_cast<std::uint32_t>(len));
  for (std::size_t i = 0; i < len; ++i) {
    const auto c = static_cast<std::uint8_t>(txt[i]);
    buf.push_back(((c & 0x80) != 0) ? static_cast<std::uint8_t>('*') : c);
  }
}

} // namespace kiv::tessor::midi
