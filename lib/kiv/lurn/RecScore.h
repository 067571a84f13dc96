#pragma once

#include "kiv/lurn/SeqRunId.h"
#include "kiv/lurn/TimeConv.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PluginDsp.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace kiv::lurn {

// When a recorded event happened: the MIDI-clock time of its block plus a
// delta, anchored to the song by the block's position and run.
class RecScoreEventTime {
public:
  RecScoreEventTime() = default;
  RecScoreEventTime(const RecScoreEventTime &other) = default;
  RecScoreEventTime &operator=(const RecScoreEventTime &other) = default;
  virtual ~RecScoreEventTime() = default;

  void set_data(double ts_beat, SeqRunId seq_run_id, double delta_s, double ts_s) {
    _ts_beat = ts_beat;
    _seq_run_id = seq_run_id;
    _delta_s = delta_s;
    _ts_s = ts_s;
  }
  bool is_valid() const { return TimeConv::is_timestamp_valid(_ts_beat); }
  double get_frame_ts_beat() const { return _ts_beat; }
  SeqRunId get_seq_run_id() const { return _seq_run_id; }
  double get_delta() const { return _delta_s; }
  double get_frame_ts_s() const { return _ts_s; }

private:
  double _ts_s = 0;
  double _delta_s = 0;
  double _ts_beat = TimeConv::TS_INVALID;
  SeqRunId _seq_run_id;
};

// A recorded note: valid once it has an identifier.
class RecScoreNote {
public:
  RecScoreNote() = default;
  RecScoreNote(const RecScoreNote &other) = default;
  RecScoreNote &operator=(const RecScoreNote &other) = default;
  virtual ~RecScoreNote() = default;

  void set_data(int note_id, int element, const RecScoreEventTime &ts_on, const RecScoreEventTime &ts_off,
                const RecScoreEventTime &ts_end) {
    _note_id = note_id;
    _element = element;
    _ts_on = ts_on;
    _ts_off = ts_off;
    _ts_end = ts_end;
  }
  bool is_valid() const { return _note_id >= 0; }
  int get_note_id() const { return _note_id; }
  int get_element() const { return _element; }
  const RecScoreEventTime &use_ts_on() const { return _ts_on; }
  RecScoreEventTime &use_ts_on() { return _ts_on; }
  const RecScoreEventTime &use_ts_off() const { return _ts_off; }
  RecScoreEventTime &use_ts_off() { return _ts_off; }
  const RecScoreEventTime &use_ts_end() const { return _ts_end; }
  RecScoreEventTime &use_ts_end() { return _ts_end; }

private:
  RecScoreEventTime _ts_on;
  RecScoreEventTime _ts_off;
  RecScoreEventTime _ts_end;
  int _note_id = -1;
  int _element = 0;
};

// A recorded parameter change.
class RecScoreParam {
public:
  RecScoreParam() = default;
  RecScoreParam(const RecScoreParam &other) = default;
  RecScoreParam &operator=(const RecScoreParam &other) = default;
  virtual ~RecScoreParam() = default;

  void set_data(const RecScoreEventTime &ts, kiv::smev::ParamScope scope, int element, int index, double val) {
    _ts = ts;
    _scope = scope;
    _element = element;
    _index = index;
    _val = val;
  }
  bool is_valid() const { return _ts.is_valid(); }
  const RecScoreEventTime &use_ts() const { return _ts; }
  kiv::smev::ParamScope get_scope() const { return _scope; }
  int get_element() const { return _element; }
  int get_index() const { return _index; }
  double get_val() const { return _val; }

private:
  RecScoreEventTime _ts;
  double _val = 0;
  kiv::smev::ParamScope _scope = kiv::smev::ParamScope_GLOBAL;
  int _element = 0;
  int _index = 0;
};

// A recorded Smev event, payload copied whole.
class RecScoreEventSmev {
public:
  RecScoreEventSmev() { std::memset(&_evt_data, 0, sizeof(_evt_data)); }
  RecScoreEventSmev(const RecScoreEventSmev &other) = default;
  RecScoreEventSmev &operator=(const RecScoreEventSmev &other) = default;
  virtual ~RecScoreEventSmev() = default;

  void set_data(const RecScoreEventTime &ts, kiv::smev::PluginDsp::EventType evt_type,
                const kiv::smev::PluginDsp::EventData &evt_data) {
    _ts = ts;
    _evt_type = evt_type;
    std::memcpy(&_evt_data, &evt_data, sizeof(_evt_data));
  }
  bool is_valid() const { return _ts.is_valid(); }
  const RecScoreEventTime &use_ts() const { return _ts; }
  const kiv::smev::PluginDsp::EventData &use_evt_data() const { return _evt_data; }
  kiv::smev::PluginDsp::EventType get_evt_type() const { return _evt_type; }

private:
  RecScoreEventTime _ts;
  kiv::smev::PluginDsp::EventData _evt_data;
  kiv::smev::PluginDsp::EventType _evt_type = kiv::smev::PluginDsp::EventType_UNKNOWN;
};

// What a MIDI or automation recording returns.
class RecScoreResult {
public:
  using EvtList = std::vector<RecScoreEventSmev>;
  using NoteList = std::vector<RecScoreNote>;
  using ParamList = std::vector<RecScoreParam>;

  RecScoreResult() = default;
  RecScoreResult(const RecScoreResult &other) = default;
  RecScoreResult &operator=(const RecScoreResult &other) = default;
  virtual ~RecScoreResult() = default;

  void clear() {
    _evt_list.clear();
    _note_list.clear();
    _param_list.clear();
  }

  EvtList _evt_list;
  NoteList _note_list;
  ParamList _param_list;
};

// Progress of one audio recording.
class RecAudioInfo {
public:
  enum State : int {
    State_WAITING = 0,
    State_RECORDING = 1,
    State_STOPPED = 2,
    State_NBR_ELT = 3,
  };

  RecAudioInfo() = default;
  RecAudioInfo(const RecAudioInfo &other) = default;
  RecAudioInfo &operator=(const RecAudioInfo &other) = default;
  virtual ~RecAudioInfo() = default;

  std::int64_t _spl_pos = 0;
  std::int64_t _nbr_missed_spl = 0;
  double _start_ts_song_beat = TimeConv::TS_INVALID;
  double _cur_ts_song_beat = TimeConv::TS_INVALID;
  long _nbr_run = 1;
  long _delay_spl = 0;
  State _state = State_WAITING;
};

// The MIDI and automation recorders as the client drives them.
class RecScoreInterface {
public:
  enum State : int {
    State_CREATED = 0,
    State_RECORDING = 1,
    State_STOPPED = 2,
    State_FINISHED = 3,
    State_NBR_ELT = 4,
  };

  virtual ~RecScoreInterface() = default;

  int start() { return do_start(); }
  int stop() { return do_stop(); }
  int collect_recorded_data(RecScoreResult &result) { return do_collect_recorded_data(result); }
  State get_state() const { return do_get_state(); }

protected:
  virtual int do_start() = 0;
  virtual int do_stop() = 0;
  virtual int do_collect_recorded_data(RecScoreResult &result) = 0;
  virtual State do_get_state() const = 0;
};

// The audio recorder as the client drives it.
class RecAudioInterface {
public:
  virtual ~RecAudioInterface() = default;

  int start() { return do_start(); }
  int stop() { return do_stop(); }
  void get_info(RecAudioInfo &info) const { do_get_info(info); }

protected:
  virtual int do_start() = 0;
  virtual int do_stop() = 0;
  virtual void do_get_info(RecAudioInfo &info) const = 0;
};

} // namespace kiv::lurn
