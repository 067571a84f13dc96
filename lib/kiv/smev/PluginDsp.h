#pragma once

#include "kiv/smev/ParamLocation.h"

#include <cstdint>

namespace kiv::smev {

// Records of the signal-processing plug-in that cross the boundary between
// host and plug-in. They hold raw pointers, 64-bit here, so their sizes are
// those of this platform.
class PluginDsp {
public:
  // One event of a processing block; only pointers to it are handled here.
  struct Event;

  // One side of an audio pin configuration (index 0 input, 1 output).
  struct AudioConfPort {
    int max_nbr_pins;  // the most pins this side accepts
    int nbr_pins;      // the pins in use
    int *chn_per_pin;  // nbr_pins channel counts, owned by the caller; may be null only when nbr_pins is 0
  };

  struct AudioConf {
    AudioConfPort port[2]; // [0] input, [1] output
  };

  struct EventList {
    const Event **evt_ptr_arr; // nbr_evt pointers to read-only events
    int nbr_evt;

    // True when the array is present (or there are no events) and none of the
    // first nbr_evt pointers is null. A negative count checks no pointer.
    bool check_events() const;
  };

  enum State : int {
    State_CREATED = 0,
    State_INITIALIZED = 1,
    State_ACTIVATED = 2
  };

  enum ProcessMode : int {
    ProcessMode_MIXED_REAL_TIME = 0,
    ProcessMode_OFF_LINE = 1,
    ProcessMode_PURE_REAL_TIME = 2
  };

  enum PinConfNego : int {
    PinConfNego_ACCEPTED = 0,
    PinConfNego_MODIFIED_AND_ACCEPTED = 1,
    PinConfNego_UNACCEPTABLE = 2
  };

  enum BufferActivity : int {
    BufferActivity_NORMAL = 0,         // the buffers hold signal
    BufferActivity_SILENT = 1,         // silence; the buffers need not be read
    BufferActivity_SILENT_DEFERRED = 2 // not written; to be taken as silent
  };

  enum EventType : int {
    EventType_UNKNOWN = 0,
    EventType_TRANSPORT_JUMP = 1,
    EventType_TEMPO = 2,
    EventType_TIME_SIG = 3,
    EventType_PLAYBACK_CHANGE = 4,
    EventType_PARAM = 5,
    EventType_NOTE_ON = 6,
    EventType_NOTE_OFF = 7,
    EventType_NOTE_END = 8,
    EventType_ALL_NOTES_OFF = 9,
    EventType_PIN_CONNECT = 10,
    EventType_MIDI = 11,
    EventType_USER_DEF = 12,

    EventType_NBR_ELT = 13
  };

  // Which fields of a transport jump are valid (bits).
  enum TransportJumpFlags : int {
    TransportJumpFlags_CONTINUOUS = 1,
    TransportJumpFlags_CUR_POS_SPL = 2,
    TransportJumpFlags_TEMPO = 4,
    TransportJumpFlags_CUR_POS_BEAT = 8,
    TransportJumpFlags_TIME_SIG = 16,
    TransportJumpFlags_BAR_POS_BEAT = 32,
    TransportJumpFlags_BAR_INDEX = 64
  };

  enum ParamDir : int {
    ParamDir_STATEFUL = 0,
    ParamDir_IN = 1,
    ParamDir_OUT = 2
  };

  enum ParamRange : int {
    ParamRange_CONTINUOUS = 0,
    ParamRange_DISCRETE = 1
  };

  // Whether the host exchanges a parameter's value normalised or natural.
  enum ParamPublicVal : int {
    ParamPublicVal_NORMALISED = 0,
    ParamPublicVal_NATURAL = 1
  };

  enum ParamType : int {
    ParamType_UNDEFINED = 0,
    ParamType_ABSOLUTE_TIME = 1,
    ParamType_MUSICAL_TIME = 2,
    ParamType_FREQUENCY = 3,
    ParamType_PITCH = 4,
    ParamType_GAIN = 5,
    ParamType_LIN_VOLUME = 6,
    ParamType_PHASE = 7,
    ParamType_PAN_LIN_POS = 8
  };

  enum ParamPredef : int {
    ParamPredef_UNDEFINED = 0,
    ParamPredef_NOTE_INDEX = 1,
    ParamPredef_BASE_PITCH = 2,
    ParamPredef_TRANSPOSE = 3,
    ParamPredef_VELOCITY = 4,
    ParamPredef_VOLUME = 5,
    ParamPredef_PRESSURE = 6,
    ParamPredef_MUTING = 7,
    ParamPredef_CHANNEL = 8
  };

  // Bits.
  enum ParamPropFlag : int {
    ParamPropFlag_HIDDEN = 1,
    ParamPropFlag_UNUSED = 2
  };

  // Bits; 0 means valid anywhere.
  enum ParamPropValidity : int {
    ParamPropValidity_ANYWHERE = 0,
    ParamPropValidity_NOTE_ON = 1,
    ParamPropValidity_NOTE_OFF = 2,
    ParamPropValidity_NOTE_END = 4
  };

  // Audio pins plus the counts of data (event) pins.
  struct FullPinConf {
    AudioConf audio;
    int nbr_data_pins_in;
    int nbr_data_pins_out;
  };

  struct PinData {
    float **buf_list_ptr; // one buffer of samples per channel of the pin
    int activity;         // a BufferActivity
  };

  struct ProcessInfoPort {
    PinData *pin_ptr; // one per pin of the side
  };

  struct ProcessInfo {
    ProcessInfoPort port[2]; // [0] input, [1] output
    EventList evt_list;      // the input events of the block
  };

  // The event's payload; evt_type chooses the member.
  union EventData {
    static constexpr int MAX_LEN_SHORT_MSG = 4;

    struct Unknown {
      std::uint8_t reserved[56];
    };
    struct TransportJump {
      double cur_pos_spl;
      double cur_pos_beat;
      double tempo;
      double bar_pos_beat;
      int bar_index;
      std::int16_t flags; // TransportJumpFlags
      std::uint8_t sig_num;
      std::uint8_t sig_denom;
    };
    struct Tempo {
      double tempo; // beats per minute
    };
    struct TimeSig {
      std::uint8_t sig_num;
      std::uint8_t sig_denom;
    };
    struct PlaybackChange {
      std::uint8_t running_flag;
    };
    struct Param {
      ParamLocation loc;
      int duration; // ramp length in samples, 0 = step
      double val_start;
      double val_end;
    };
    struct Note {
      int id; // the same in the note's on, off and end events
      union Type {
        struct On {
          int scope;
          int element; // the data pin that carries the note
        } on;
        struct Off {
        } off;
        struct End {
        } end;
      } type;
    };
    struct AllNotesOff {
    };
    struct PinConnect {
      int pin_dir;
      int pin_nbr;
      int connection_flag;
    };
    struct Midi {
      std::uint8_t data[MAX_LEN_SHORT_MSG]; // one short MIDI message
    };
    struct UserDef {
      std::uint8_t *data_ptr;
      int nbr_bytes;
    };

    Unknown unknown;
    TransportJump transport_jump;
    Tempo tempo;
    TimeSig time_sig;
    PlaybackChange playback_change;
    Param param;
    Note note;
    AllNotesOff all_notes_off;
    PinConnect pin_connect;
    Midi midi;
    UserDef user_def;
  };

  struct Event {
    int evt_type;  // an EventType
    int timestamp; // sample position inside the block
    EventData data;
  };

  // Host to DSP plug-in. Records with "out" fields are written by the plug-in.
  class CmdPlug {
  public:
    enum Code : int {
      ACTIVATE = 0x3101,
      DEACTIVATE = 0x3102,
      GET_AUDIO_PIN_NAME = 0x3103,
      SET_PROCESS_BLOCK_LEN = 0x3104,
      SET_SAMPLE_FREQ = 0x3105,
      GET_PROCESS_LATENCY = 0x3106,
      SET_AUDIO_OUTPUT_LATENCY = 0x3107,
      GET_TAIL_SIZE = 0x3108,
      SET_PROCESS_MODE = 0x3109,
      ADJUST_OUT_EVENT_BUFFER = 0x310A,
      GET_PIN_CONF = 0x310B,
      NEGOTIATE_PIN_CONF = 0x310C,
      SET_PIN_CONF = 0x310D,
      CONNECT_AUDIO_PIN_ASYNC = 0x310E,
      SET_AUDIO_QUALITY = 0x310F,
      PROCESS = 0x3110,
      CLEAR_BUFFERS = 0x3111,
      GET_PARAM_VAL = 0x3112,
      CONV_PARAM_NAT_TO_NORM = 0x3113,
      CONV_PARAM_NORM_TO_NAT = 0x3114,
      CONV_PARAM_TO_STR = 0x3115,
      CONV_PARAM_FROM_STR = 0x3116
    };

    struct GetAudioPinName {
      int pin;
      int dir; // a PinDir
      char *name_0;
      int max_name_len; // characters, without the terminating zero
      int state;        // out, initialised to 0: non-zero when a name was written
    };
    struct SetProcessBlockLen {
      int min_nbr_spl;
      int max_nbr_spl;
    };
    struct SetSampleFreq {
      double sample_freq; // Hz
    };
    struct GetProcessLatency {
      int nbr_spl; // out
    };
    struct SetAudioOutputLatency {
      int latency; // samples
    };
    struct GetTailSize {
      int nbr_spl; // out
    };
    struct SetProcessMode {
      int process_mode; // a ProcessMode
    };
    struct AdjustOutEventBuffer {
      int max_nbr_events; // in/out
    };
    struct GetPinConf {
      FullPinConf conf; // host: room and arrays; plug-in: counts
    };
    struct NegotiatePinConf {
      FullPinConf conf; // in: the proposal; out: the counter-proposal
      int result;       // out, a PinConfNego
    };
    struct SetPinConf {
      FullPinConf conf;
    };
    struct ConnectAudioPinAsync {
      int pin;
      int dir; // a PinDir
      std::uint8_t connection_flag;
    };
    struct SetAudioQuality {
      double quality;
    };
    struct Process {
      ProcessInfo info;
      int nbr_spl;
    };
    struct GetParamVal {
      ParamLocation loc;
      double val; // out
    };
    // Both conversions; the element of loc is ignored.
    struct ConvParamNorm {
      double nat_val;
      double norm_val;
      ParamLocation loc;
    };
    struct ConvParamToStr {
      ParamLocation loc;
      double val;
      char *txt_0;
      int max_txt_len; // characters, without the terminating zero
    };
    struct ConvParamFromStr {
      ParamLocation loc;
      double val; // out, initialised to 0
      const char *txt_0;
    };
  };

  // DSP plug-in to host.
  class CmdHost {
  public:
    enum Code : int {
      SEND_EVENTS_SYNC = 0x3201,
      GET_UNIQUE_NOTE_ID = 0x3202,
      SIGNAL_DISPLAYED_DATA_CHANGE = 0x3203
    };

    // Sent from inside PROCESS only.
    struct SendEventsSync {
      EventList evt_list;
    };
    struct GetUniqueNoteId {
      int note_id; // out, initialised to -1
    };
  };
};

} // namespace kiv::smev
