#include "kiv/lurn/MidiFilterConv.h"
#include "kiv/lurn/MidiFilterTrans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace kiv::lurn;
using Src = MidiFilterConvParamSrc;
using Evt = MidiFilterConvEvt;

MidiEvent make_evt(int b0, int b1, int b2, double ts) {
  MidiEvent evt{};
  evt._timestamp = ts;
  evt._byte_arr[0] = std::uint8_t(b0);
  evt._byte_arr[1] = std::uint8_t(b1);
  evt._byte_arr[2] = std::uint8_t(b2);
  return evt;
}

// The engine bridge's set-up of both filters of a plug-in.
MidiFilterTrans make_bridge_trans(int chn_alter) {
  MidiFilterTrans trans;
  trans.clear_note_on();
  trans.clear_note_off();
  trans.clear_aftertouch();
  trans.set_chn_alter(chn_alter);
  return trans;
}

MidiFilterConv make_bridge_conv(int chn_alter) {
  struct Target {
    int _index;
    Src::Type _type;
    double _min, _max;
  };
  const Target target_arr[] = {
      {0, Src::Type_NOTE_ON_NOTE, 0, 127},
      {1, Src::Type_NOTE_ON_VELO, 0, 1},
      {2, Src::Type_AFTERT, -1, 1},
      {3, Src::Type_NOTE_ON_CHN, 0, 15},
  };
  MidiFilterConv conv;
  for (const Target &t : target_arr) {
    MidiFilterConvParam param;
    param.set_param(kiv::smev::ParamScope_DATA_NOTE_IN, 0, t._index, t._min, t._max);
    Src src;
    src.set_type(t._type);
    src.set_chn_alter(chn_alter);
    param.set_source(src);
    conv.add_filter_param(param);
  }
  MidiFilterConvNote note;
  note.set_chn_alter(chn_alter);
  conv.add_filter_note(note);
  return conv;
}

TEST(MidiFilterBridge, NotesGoThroughConversionTheRestThroughTransmission) {
  const MidiFilterTrans trans_model = make_bridge_trans(5);
  const MidiFilterConv conv_model = make_bridge_conv(5);
  // Installed copies, as the plug-in holds them.
  MidiFilterTrans trans(trans_model);
  MidiFilterConv conv(conv_model);
  trans.clear_buffers();
  conv.clear_buffers();

  const std::vector<MidiEvent> in_list{
      make_evt(0x90, 60, 127, 1.0), // note-on
      make_evt(0xA0, 60, 127, 2.0), // polyphonic pressure
      make_evt(0xE0, 0, 64, 3.0),   // pitch bend
      make_evt(0x80, 60, 0, 4.0),   // note-off
  };
  std::vector<MidiEvent> passed;
  std::vector<std::vector<Evt>> conv_out;
  for (const MidiEvent &in : in_list) {
    MidiEvent evt = in;
    if (trans.process_event(evt)) {
      passed.push_back(evt);
    }
    conv.push_midi_event(in);
    conv_out.emplace_back();
    while (conv.has_converted_event()) {
      conv_out.back().emplace_back();
      conv.pop_converted_event(conv_out.back().back());
    }
  }

  ASSERT_EQ(passed.size(), 1u);
  EXPECT_EQ(passed[0]._byte_arr[0], 0xE5);
  EXPECT_EQ(passed[0]._byte_arr[2], 64);

  const auto &on = conv_out[0];
  ASSERT_EQ(on.size(), 4u);
  EXPECT_EQ(on[0]._type, Evt::Type_NOTE_ON);
  const int n = on[0]._element;
  const int index_arr[] = {0, 1, 3};
  const double value_arr[] = {60.0, 1.0, 5.0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(on[k + 1]._type, Evt::Type_PARAM);
    EXPECT_EQ(on[k + 1]._scope, kiv::smev::ParamScope_DATA_NOTE_IN);
    EXPECT_EQ(on[k + 1]._element, n);
    EXPECT_EQ(on[k + 1]._index, index_arr[k]);
    EXPECT_DOUBLE_EQ(on[k + 1]._value, value_arr[k]);
    EXPECT_EQ(on[k + 1]._timestamp, 1.0);
  }
  ASSERT_EQ(conv_out[1].size(), 1u);
  EXPECT_EQ(conv_out[1][0]._type, Evt::Type_PARAM);
  EXPECT_EQ(conv_out[1][0]._element, n);
  EXPECT_EQ(conv_out[1][0]._index, 2);
  EXPECT_DOUBLE_EQ(conv_out[1][0]._value, 1.0);
  EXPECT_TRUE(conv_out[2].empty());
  ASSERT_EQ(conv_out[3].size(), 1u);
  EXPECT_EQ(conv_out[3][0]._type, Evt::Type_NOTE_OFFEND);
  EXPECT_EQ(conv_out[3][0]._element, n);
  EXPECT_EQ(conv_out[3][0]._timestamp, 4.0);
}

} // namespace
