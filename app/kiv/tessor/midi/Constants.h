#pragma once

namespace kiv::tessor::midi {

// Values of the Standard MIDI File format.
class Constants {
public:
  enum Format : int {
    Format_INVALID = -1,
    Format_SINGLE = 0,      // one track
    Format_MULTIPLE = 1,    // simultaneous tracks
    Format_INDEPENDANT = 2, // independent sequences
  };

  // High nibble of a status byte.
  enum Status : int {
    ST_CHN_NOTE_OFF = 8,
    ST_CHN_NOTE_ON = 9,
    ST_CHN_AFTERTOUCH = 10,
    ST_CHN_CTRL_CHANGE = 11,
    ST_CHN_PROG_CHANGE = 12,
    ST_CHN_PRESSURE = 13,
    ST_CHN_PITCH_BEND = 14,
    ST_SYSTEM = 15,
  };

  enum Type : int {
    Type_META_EVENT = 255,
  };

  enum MetaEvent : int {
    MetaEvent_SEQ_NBR = 0,
    MetaEvent_TXT = 1,
    MetaEvent_COPYRIGHT = 2,
    MetaEvent_TRK_NAME = 3,
    MetaEvent_INST_NAME = 4,
    MetaEvent_LYRICS = 5,
    MetaEvent_MARKER = 6,
    MetaEvent_CUE = 7,
    MetaEvent_CHN_PREFIX = 32,
    MetaEvent_EOT = 47, // end of track
    MetaEvent_TEMPO = 81,
    MetaEvent_SMPTE = 84,
    MetaEvent_TIME_SIG = 88,
    MetaEvent_KEY_SIG = 89,
  };

  static constexpr char _header_fcc_id[5] = "MThd";
  static constexpr char _track_fcc_id[5] = "MTrk";

  // Data bytes that follow a channel status byte.
  static constexpr int get_nbr_data_bytes(unsigned char status) {
    return (status >= 0xC0 && status <= 0xDF) ? 1 : 2;
  }
};

} // namespace kiv::tessor::midi
