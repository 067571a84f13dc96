#pragma once

#include "kiv/tessor/midi/Track.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kiv::sys {
class File;
}

namespace kiv::tessor::midi {

// Writes tracks as a Standard MIDI File at 480 ticks per beat: format 0 for
// one track, 1 for more. Events go in list order, each delta rounded to the
// nearest tick; a track's events must come in time order (sort them with
// ChnEvent::operator<), a delta that goes back in time is written as 0.
class MidiFileWriter {
public:
  static constexpr int DIVISION = 480;
  // Deltas from this many ticks on do not fit the file's four-byte numbers.
  static constexpr std::int64_t MAX_DELTA_TICKS = std::int64_t(1) << 28;

  // Creates or truncates the file. 0, or -1 when a delta (or the track
  // count) does not fit the format, checked before the file is touched, or
  // the file layer's first error, after which nothing more is written.
  static int write(const char *path, const std::list<Track> &track_arr);

private:
  using ByteArray = std::vector<std::uint8_t>;

  static int check_tracks(const std::list<Track> &track_arr);
  static int write_header(kiv::sys::File &file, const std::list<Track> &track_arr);
  static int write_tracks(kiv::sys::File &file, const std::list<Track> &track_arr);
  static int write_track(kiv::sys::File &file, const Track &track);
  static void write_chn_events(ByteArray &buf, const Track &track);
  static void write_chn_event(ByteArray &buf, const ChnEvent &evt);
  static void write_timestamp(ByteArray &buf, double prev_timestamp, double timestamp);
  static void write_var_len_data(ByteArray &buf, std::uint32_t val);
  static void write_string(ByteArray &buf, const std::string &txt);
};

} // namespace kiv::tessor::midi
