#include "kiv/lurn/RecScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kiv::lurn;

TEST(RecScore, TimestampValidity) {
  EXPECT_TRUE(TimeConv::is_timestamp_valid(1e7));
  EXPECT_TRUE(TimeConv::is_timestamp_valid(-1e7));
  EXPECT_TRUE(TimeConv::is_timestamp_valid(0));
  EXPECT_FALSE(TimeConv::is_timestamp_valid(10000000.5));
  EXPECT_FALSE(TimeConv::is_timestamp_valid(-1.1e7));
  EXPECT_FALSE(TimeConv::is_timestamp_valid(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(TimeConv::is_timestamp_valid(std::numeric_limits<double>::infinity()));
}

TEST(RecScore, EventTimesAndNotes) {
  RecScoreEventTime ts;
  EXPECT_FALSE(ts.is_valid());
  EXPECT_EQ(ts.get_frame_ts_beat(), -1.1e7);
  ts.set_data(12.5, SeqRunId(3), -0.001, 4.25);
  EXPECT_TRUE(ts.is_valid());
  EXPECT_EQ(ts.get_frame_ts_beat(), 12.5);
  EXPECT_EQ(ts.get_seq_run_id(), SeqRunId(3));
  EXPECT_EQ(ts.get_delta(), -0.001);
  EXPECT_EQ(ts.get_frame_ts_s(), 4.25);

  RecScoreNote note;
  EXPECT_FALSE(note.is_valid());
  note.set_data(-1, 2, ts, ts, ts);
  EXPECT_FALSE(note.is_valid()); // valid times, no identifier
  note.set_data(0, 2, ts, RecScoreEventTime(), ts);
  EXPECT_TRUE(note.is_valid());
  EXPECT_EQ(note.get_element(), 2);
  EXPECT_FALSE(note.use_ts_off().is_valid());
  RecScoreNote copy(note);
  EXPECT_EQ(copy.get_note_id(), 0);
  EXPECT_EQ(copy.use_ts_on().get_frame_ts_s(), 4.25);
}

TEST(RecScore, ParamsEventsAndResults) {
  RecScoreEventTime ts;
  ts.set_data(1.0, SeqRunId(1), 0, 0);
  RecScoreParam param;
  EXPECT_FALSE(param.is_valid());
  param.set_data(ts, kiv::smev::ParamScope_AUDIO_IN, 1, 4, 0.75);
  EXPECT_TRUE(param.is_valid());
  EXPECT_EQ(param.get_scope(), kiv::smev::ParamScope_AUDIO_IN);
  EXPECT_EQ(param.get_index(), 4);
  EXPECT_EQ(param.get_val(), 0.75);

  RecScoreEventSmev evt;
  EXPECT_FALSE(evt.is_valid());
  EXPECT_EQ(evt.get_evt_type(), kiv::smev::PluginDsp::EventType_UNKNOWN);
  EXPECT_EQ(evt.use_evt_data().unknown.reserved[55], 0);
  kiv::smev::PluginDsp::EventData data{};
  data.midi.data[0] = 0x90;
  data.midi.data[1] = 60;
  evt.set_data(ts, kiv::smev::PluginDsp::EventType_MIDI, data);
  EXPECT_TRUE(evt.is_valid());
  EXPECT_EQ(evt.use_evt_data().midi.data[1], 60);

  RecScoreResult res;
  res._evt_list.push_back(evt);
  res._note_list.emplace_back();
  res._param_list.push_back(param);
  res.clear();
  EXPECT_TRUE(res._evt_list.empty());
  EXPECT_TRUE(res._note_list.empty());
  EXPECT_TRUE(res._param_list.empty());
}

TEST(RecScore, DefaultAudioInfo) {
  const RecAudioInfo info;
  EXPECT_EQ(info._spl_pos, 0);
  EXPECT_EQ(info._nbr_missed_spl, 0);
  EXPECT_FALSE(TimeConv::is_timestamp_valid(info._start_ts_song_beat));
  EXPECT_FALSE(TimeConv::is_timestamp_valid(info._cur_ts_song_beat));
  EXPECT_EQ(info._nbr_run, 1);
  EXPECT_EQ(info._delay_spl, 0);
  EXPECT_EQ(info._state, RecAudioInfo::State_WAITING);
}

} // namespace
