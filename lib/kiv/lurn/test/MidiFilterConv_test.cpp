#include "kiv/lurn/MidiFilterConv.h"
#include "kiv/lurn/SmevNoteIdGen.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace kiv::lurn;
using Src = MidiFilterConvParamSrc;
using Evt = MidiFilterConvEvt;

MidiEvent make_evt(int b0, int b1, int b2, double ts = 0.5) {
  MidiEvent evt{};
  evt._timestamp = ts;
  evt._byte_arr[0] = std::uint8_t(b0);
  evt._byte_arr[1] = std::uint8_t(b1);
  evt._byte_arr[2] = std::uint8_t(b2);
  return evt;
}

std::vector<Evt> push_pop(MidiFilterConv &filter, const MidiEvent &evt) {
  filter.push_midi_event(evt);
  std::vector<Evt> out;
  while (filter.has_converted_event()) {
    out.emplace_back();
    filter.pop_converted_event(out.back());
  }
  return out;
}

MidiFilterConvParam make_param(kiv::smev::ParamScope scope, int index, Src::Type type, double lo = 0, double hi = 1) {
  MidiFilterConvParam param;
  param.set_param(scope, 0, index, lo, hi);
  Src src;
  src.set_type(type);
  param.set_source(src);
  return param;
}

TEST(MidiFilterConv, RepeatedNoteOnMakesOneNoteAndVelocityZeroEndsIt) {
  MidiFilterConv filter;
  filter.add_filter_note(MidiFilterConvNote());
  auto out = push_pop(filter, make_evt(0x90, 60, 100, 2.0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_ON);
  EXPECT_EQ(out[0]._timestamp, 2.0);
  const int id = out[0]._element;
  EXPECT_TRUE(SmevNoteIdGen::is_valid(id));
  EXPECT_TRUE(push_pop(filter, make_evt(0x90, 60, 90)).empty());
  out = push_pop(filter, make_evt(0x90, 60, 0, 3.0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_OFFEND);
  EXPECT_EQ(out[0]._element, id);
  EXPECT_EQ(out[0]._timestamp, 3.0);
  EXPECT_TRUE(push_pop(filter, make_evt(0x80, 60, 0)).empty());
  // Restarted: a new identifier.
  out = push_pop(filter, make_evt(0x90, 60, 1));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out[0]._element, id);
}

TEST(MidiFilterConv, NoteOffOfAnInactiveNoteStillReversesThePopOrder) {
  MidiFilterConv filter;
  filter.add_filter_note(MidiFilterConvNote());
  filter.add_filter_param(make_param(kiv::smev::ParamScope_GLOBAL, 0, Src::Type_NOTE_OFF_NOTE));
  filter.add_filter_param(make_param(kiv::smev::ParamScope_GLOBAL, 1, Src::Type_NOTE_OFF_VELO));
  auto out = push_pop(filter, make_evt(0x80, 61, 64));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]._type, Evt::Type_PARAM);
  EXPECT_EQ(out[0]._index, 1); // last produced, first popped
  EXPECT_EQ(out[1]._index, 0);
  // A note-on push keeps the produced order.
  filter.add_filter_param(make_param(kiv::smev::ParamScope_GLOBAL, 2, Src::Type_NOTE_ON_VELO));
  out = push_pop(filter, make_evt(0x90, 61, 64));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_ON);
  EXPECT_EQ(out[1]._index, 2);
}

TEST(MidiFilterConv, ChannelAlterationMergesChannels) {
  MidiFilterConv filter;
  MidiFilterConvNote note;
  note.set_chn_alter(3);
  filter.add_filter_note(note);
  MidiFilterConvParam chn = make_param(kiv::smev::ParamScope_DATA_NOTE_IN, 3, Src::Type_NOTE_ON_CHN);
  Src src;
  src.set_type(Src::Type_NOTE_ON_CHN);
  src.set_chn_alter(3);
  chn.set_source(src);
  filter.add_filter_param(chn);
  auto out = push_pop(filter, make_evt(0x91, 60, 100));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_ON);
  EXPECT_EQ(out[1]._element, out[0]._element);
  EXPECT_DOUBLE_EQ(out[1]._value, 3 / 15.0);
  // Same note on channel 2: the same identity, ignored (the per-note value
  // still goes to the active note).
  out = push_pop(filter, make_evt(0x92, 60, 100));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]._type, Evt::Type_PARAM);
  const int id = out[0]._element;
  out = push_pop(filter, make_evt(0x82, 60, 0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_OFFEND);
  EXPECT_EQ(out[0]._element, id);
}

TEST(MidiFilterConv, AllNotesOffIgnoresTheChannelMaskAndEndsOnlyItsFilter) {
  MidiFilterConv filter;
  MidiFilterConvNote first;
  first.set_chn_filter(0x0003); // channels 0 and 1
  filter.add_filter_note(first);
  MidiFilterConvNote second;
  second.set_chn_filter(0x0004); // channel 2
  second.set_chn_alter(9);
  filter.add_filter_note(second);
  std::set<int> first_ids;
  for (const auto &e : {make_evt(0x90, 60, 1), make_evt(0x91, 61, 1), make_evt(0x91, 62, 1)}) {
    auto out = push_pop(filter, e);
    ASSERT_EQ(out.size(), 1u);
    first_ids.insert(out[0]._element);
  }
  auto out = push_pop(filter, make_evt(0x92, 60, 1));
  ASSERT_EQ(out.size(), 1u);
  const int second_id = out[0]._element;
  // Controller 123 on channel 5, outside both masks.
  out = push_pop(filter, make_evt(0xB5, 123, 0));
  std::multiset<int> ended;
  for (const Evt &e : out) {
    EXPECT_EQ(e._type, Evt::Type_NOTE_OFFEND);
    ended.insert(e._element);
  }
  // Both filters react: every note ends once.
  EXPECT_EQ(ended.size(), 4u);
  EXPECT_EQ(ended.count(second_id), 1u);
  for (int id : first_ids) {
    EXPECT_EQ(ended.count(id), 1u);
  }
  EXPECT_TRUE(push_pop(filter, make_evt(0xB0, 120, 0)).empty());
  // The notes can start again.
  EXPECT_EQ(push_pop(filter, make_evt(0x90, 60, 1)).size(), 1u);
}

TEST(MidiFilterConv, TwoNoteFiltersMakeTwoNotesOnlyForDistinctIdentities) {
  MidiFilterConv same;
  same.add_filter_note(MidiFilterConvNote());
  same.add_filter_note(MidiFilterConvNote());
  EXPECT_EQ(push_pop(same, make_evt(0x90, 60, 1)).size(), 1u);
  MidiFilterConv apart;
  MidiFilterConvNote altered;
  altered.set_chn_alter(4);
  apart.add_filter_note(MidiFilterConvNote());
  apart.add_filter_note(altered);
  auto out = push_pop(apart, make_evt(0x90, 60, 1));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NE(out[0]._element, out[1]._element);
}

TEST(MidiFilterConv, PerNoteValuesOfInactiveNotesAreDropped) {
  MidiFilterConv filter;
  filter.add_filter_note(MidiFilterConvNote());
  filter.add_filter_param(make_param(kiv::smev::ParamScope_DATA_NOTE_IN, 1, Src::Type_NOTE_OFF_VELO));
  filter.add_filter_param(make_param(kiv::smev::ParamScope_DATA_NOTE_IN, 4, Src::Type_PITCH));
  push_pop(filter, make_evt(0x90, 60, 1));
  auto out = push_pop(filter, make_evt(0x80, 60, 64));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_OFFEND);
  // No note identity: nothing.
  EXPECT_TRUE(push_pop(filter, make_evt(0xE0, 0, 64)).empty());
}

TEST(MidiFilterConv, ClearBuffersForgetsActiveNotesAndCopiesKeepThem) {
  MidiFilterConv filter;
  filter.add_filter_note(MidiFilterConvNote());
  push_pop(filter, make_evt(0x90, 60, 1));
  MidiFilterConv copy(filter);
  filter.clear_buffers();
  EXPECT_TRUE(push_pop(filter, make_evt(0x80, 60, 0)).empty());
  auto out = push_pop(copy, make_evt(0x80, 60, 0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_OFFEND);
  MidiFilterConv assigned;
  assigned = filter;
  EXPECT_EQ(push_pop(assigned, make_evt(0x90, 62, 1)).size(), 1u);
}

TEST(MidiFilterConv, ParamListGivesTheTargetsInOrder) {
  MidiFilterConv filter;
  filter.add_filter_param(make_param(kiv::smev::ParamScope_GLOBAL, 5, Src::Type_PITCH, -2, 2));
  filter.add_filter_param(make_param(kiv::smev::ParamScope_AUDIO_IN, 7, Src::Type_PC));
  MidiFilterConv::ParamDetailList lst(9);
  filter.get_param_list(lst);
  ASSERT_EQ(lst.size(), 2u);
  EXPECT_EQ(lst[0]._index, 5);
  EXPECT_EQ(lst[0]._val_min, -2);
  EXPECT_EQ(lst[1]._scope, kiv::smev::ParamScope_AUDIO_IN);
  filter.remove_filters();
  filter.get_param_list(lst);
  EXPECT_TRUE(lst.empty());
}

TEST(MidiFilterConv, EveryIdentityActiveAtOnceAndNoAllocationOnceInstalled) {
  MidiFilterConv filter;
  filter.add_filter_note(MidiFilterConvNote());
  filter.add_filter_param(make_param(kiv::smev::ParamScope_DATA_NOTE_IN, 0, Src::Type_NOTE_ON_NOTE));
  MidiFilterConv installed(filter);
  SmevNoteIdGen::use_instance();
  std::vector<int> id_list;
  id_list.reserve(4096);
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (int chn = 0; chn < 16; ++chn) {
    for (int note = 0; note < 128; ++note) {
      filter.push_midi_event(make_evt(0x90 | chn, note, 1));
      Evt e;
      int n = 0;
      while (filter.has_converted_event()) {
        filter.pop_converted_event(e);
        if (e._type == Evt::Type_NOTE_ON) {
          id_list.push_back(e._element);
        }
        ++n;
      }
      EXPECT_EQ(n, 2);
    }
  }
  EXPECT_EQ(id_list.size(), 2048u);
  // All 2048 end at once through one controller; they fit the reserve.
  filter.push_midi_event(make_evt(0xB0, 123, 0));
  int nbr_end = 0;
  Evt e;
  while (filter.has_converted_event()) {
    filter.pop_converted_event(e);
    ++nbr_end;
  }
  EXPECT_EQ(nbr_end, 2048);
  EXPECT_EQ(counter.stop(), 0);
  EXPECT_EQ(std::set<int>(id_list.begin(), id_list.end()).size(), 2048u);
}

TEST(MidiFilterConv, NotesEndedInAnyOrderGiveTheirOwnIdentifiersAndValues) {
  MidiFilterConv filter;
  filter.add_filter_note(MidiFilterConvNote());
  filter.add_filter_param(make_param(kiv::smev::ParamScope_DATA_NOTE_IN, 0, Src::Type_AFTERT));
  struct Key {
    int chn;
    int note;
  };
  std::vector<Key> key_list;
  for (int k = 0; k < 300; ++k) {
    key_list.push_back(Key{k % 16, (k * 37) % 128});
  }
  // (k * 37) % 128 repeats after 128 keys, on other channels.
  std::map<int, int> id_by_key;
  for (const Key &key : key_list) {
    const auto out = push_pop(filter, make_evt(0x90 | key.chn, key.note, 100));
    const int pos = key.chn * 128 + key.note;
    if (id_by_key.count(pos) != 0) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    id_by_key[pos] = out[0]._element;
  }
  std::mt19937 rng(7);
  std::vector<std::pair<int, int>> order(id_by_key.begin(), id_by_key.end());
  std::shuffle(order.begin(), order.end(), rng);
  for (const auto &[pos, id] : order) {
    const int chn = pos / 128;
    const int note = pos % 128;
    auto out = push_pop(filter, make_evt(0xA0 | chn, note, 127));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]._element, id);
    EXPECT_EQ(out[0]._value, 1.0);
    out = push_pop(filter, make_evt(0x80 | chn, note, 0));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]._type, Evt::Type_NOTE_OFFEND);
    EXPECT_EQ(out[0]._element, id);
    // Ended: its pressure reaches no one.
    EXPECT_TRUE(push_pop(filter, make_evt(0xA0 | chn, note, 127)).empty());
  }
  // A note ended by a controller starts again with a new identifier.
  const int first_id = push_pop(filter, make_evt(0x93, 64, 100)).at(0)._element;
  EXPECT_EQ(push_pop(filter, make_evt(0xB3, 123, 0)).size(), 1u);
  const int second_id = push_pop(filter, make_evt(0x93, 64, 100)).at(0)._element;
  EXPECT_NE(first_id, second_id);
  const auto out = push_pop(filter, make_evt(0xA3, 64, 0));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]._element, second_id);
}

TEST(MidiFilterConv, ArbitraryBytesLeaveTheFilterUsable) {
  MidiFilterConv filter;
  filter.add_filter_note(MidiFilterConvNote());
  for (int type = 0; type < Src::Type_NBR_ELT; ++type) {
    filter.add_filter_param(make_param(kiv::smev::ParamScope(type % 7), type, Src::Type(type)));
  }
  std::mt19937 rng(1234);
  for (int k = 0; k < 100000; ++k) {
    MidiEvent evt{};
    for (auto &b : evt._byte_arr) {
      b = std::uint8_t(rng());
    }
    filter.push_midi_event(evt);
    Evt e;
    while (filter.has_converted_event()) {
      filter.pop_converted_event(e);
      ASSERT_GE(int(e._type), 0);
      ASSERT_LE(int(e._type), 2);
    }
  }
  filter.clear_buffers();
  auto out = push_pop(filter, make_evt(0x90, 60, 1));
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0]._type, Evt::Type_NOTE_ON);
  // Popping with nothing pending leaves the record alone.
  Evt untouched;
  untouched._index = 42;
  filter.pop_converted_event(untouched);
  EXPECT_EQ(untouched._index, 42);
}

} // namespace
