#pragma once

#include "kiv/tessor/midi/ChunkHeader.h"
#include "kiv/tessor/midi/Track.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace kiv::sys {
class File;
}

namespace kiv::tessor::midi {

// Reads a Standard MIDI File into tracks of timed channel messages (times in
// beats). Meta events give the track and instrument names and the track's
// duration; other meta and system-exclusive events are skipped. Every read
// stays inside its chunk, and nothing larger than the file is allocated.
// One thread at a time; no thread of its own.
class MidiFile {
public:
  // Files above this size are refused.
  static constexpr std::int64_t MAX_FILE_SIZE = 10000000;

  MidiFile() = default;
  virtual ~MidiFile() = default;

  // Appends the file's tracks to the list. 0, -1 for a format error, or the
  // file layer's code. The tracks read before a failing chunk stay.
  int init(const char *path);
  const std::list<Track> &use_track_arr() const { return _track_arr; }
  // Back to an empty reader.
  void restore();

  // Whether the file opens with a header this reader accepts.
  static bool is_midi_file(const char *path);

private:
  using ByteArray = std::vector<std::uint8_t>;

  // Opens path and checks the header chunk; pos is then after it.
  static int read_header(kiv::sys::File &file, const char *path, std::int64_t &pos, std::int64_t &file_len,
                         int &ticks_per_beat);
  static bool is_head_chunk(const ChunkHeader &header);
  static bool is_track_chunk(const ChunkHeader &header);
  static int check_head_data(const HeadData &head);
  int parse_track(kiv::sys::File &file, std::int64_t file_len, std::int64_t &pos);
  static int parse_variable_len_val(const ByteArray &data, std::size_t &offset, std::uint32_t &val);
  int parse_msg(const ByteArray &data, std::size_t &offset, Track &track, double time);
  int parse_msg_midi(const ByteArray &data, std::size_t &offset, Track &track, double time);
  int parse_msg_sys_ex(const ByteArray &data, std::size_t &offset);
  int parse_msg_meta(const ByteArray &data, std::size_t &offset, Track &track, double time);
  static void rectify_string(std::string &txt);

  std::list<Track> _track_arr;
  double _beat_per_tick = 0;
  unsigned char _running_status = 0; // 0: none
};

} // namespace kiv::tessor::midi
