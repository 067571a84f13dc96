#include "nudd/MidiChannelState.h"

#include "MidiRecorder.h"

#include "basic/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

struct Chn {
  nudd_test::MidiRecorder rec;
  nudd::MidiChannelState state;
  explicit Chn(int chn = 2) { EXPECT_EQ(0, state.init(&rec, chn)); }

  void cc(int ctrl, int val) { state.transmit_channel_command(11, ctrl, val); }
  // The messages that reached the client other than the raw copies.
  Calls cooked() {
    Calls r;
    for (auto &c : rec.take()) {
      if (c.rfind("chn ", 0) != 0) {
        r.push_back(c);
      }
    }
    return r;
  }
};

TEST(MidiChnState, InitResetsToTwoSemitonesAndNoTuning) {
  Chn c;
  EXPECT_EQ(256, c.state.get_bend_range_val());
  EXPECT_EQ(8192, c.state.get_tuning_val());
  EXPECT_DOUBLE_EQ(2.0, c.state.get_pitch_bend_range());
  EXPECT_DOUBLE_EQ(0.0, c.state.get_pitch_modifier());
  EXPECT_EQ(0, c.state.get_program());
  EXPECT_EQ(0, c.state.get_bank());
  EXPECT_EQ(nudd::MidiChannelState::DataEntry_RPN, c.state.get_data_entry_type());
  EXPECT_EQ(28, c.state.get_object_size());
  EXPECT_EQ(28, nudd::MidiChannelState::get_max_size());
}

TEST(MidiChnState, NotesCarryPitchAndScaledVelocity) {
  Chn c;
  c.state.midi_note_on(60, 127, 0.25);
  c.state.midi_note_off(60, 32);
  EXPECT_EQ((Calls{"on 2 60 60.25 0 1.98438 1", "off 2 60 0.5"}), c.cooked());
  // A release of a key that was never down still goes out.
  c.state.midi_note_off(61, 0);
  EXPECT_EQ((Calls{"off 2 61 0"}), c.cooked());
}

TEST(MidiChnState, EveryChannelCommandReachesTheClientRaw) {
  Chn c;
  c.state.transmit_channel_command(13, 40, 0);
  c.cc(64, 127);
  EXPECT_EQ((Calls{"chn 2 13 40 0", "chn 2 11 64 127"}), c.rec.take());
}

TEST(MidiChnState, ASecondStrikeUnderSustainCancelsTheHeldRelease) {
  Chn c;
  c.cc(64, 127);
  c.state.midi_note_on(60, 100, 0);
  c.state.midi_note_off(60, 0);
  c.state.midi_note_on(60, 100, 0);
  c.cc(64, 0);
  const Calls calls = c.cooked();
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(0u, calls[0].rfind("on 2 60", 0));
  EXPECT_EQ(0u, calls[1].rfind("on 2 60", 0));
}

TEST(MidiChnState, SustainUpReleasesHeldNotesInAscendingOrder) {
  Chn c;
  c.cc(64, 64);
  EXPECT_TRUE(c.state.is_sustain());
  c.state.midi_note_on(64, 100, 0);
  c.state.midi_note_on(60, 100, 0);
  c.state.midi_note_off(64, 10);
  c.state.midi_note_off(60, 10);
  c.cooked();
  c.cc(64, 63);
  EXPECT_EQ((Calls{"off 2 60 1", "off 2 64 1"}), c.cooked());
}

TEST(MidiChnState, SostenutoHoldsOnlyTheKeysDownWhenPressed) {
  Chn c;
  c.state.midi_note_on(60, 100, 0);
  c.cc(66, 127);
  c.state.midi_note_on(62, 100, 0);
  c.cooked();
  c.state.midi_note_off(62, 0);
  EXPECT_EQ((Calls{"off 2 62 0"}), c.cooked());
  c.state.midi_note_off(60, 0);
  EXPECT_EQ(Calls{}, c.cooked());
  c.cc(66, 0);
  EXPECT_EQ((Calls{"off 2 60 1"}), c.cooked());
}

TEST(MidiChnState, SostenutoDownUnderSustainSendsTheHeldReleases) {
  Chn c;
  c.cc(64, 127);
  c.state.midi_note_on(60, 100, 0);
  c.state.midi_note_off(60, 0);
  c.cooked();
  c.cc(66, 127);
  EXPECT_EQ((Calls{"off 2 60 1"}), c.cooked());
}

TEST(MidiChnState, FilterNoteOffHoldsBackWhileSustained) {
  Chn c;
  EXPECT_TRUE(c.state.filter_note_off(60));
  c.cc(64, 127);
  c.state.midi_note_on(60, 100, 0);
  EXPECT_FALSE(c.state.filter_note_off(60));
  c.cooked();
  c.cc(64, 0);
  EXPECT_EQ((Calls{"off 2 60 1"}), c.cooked());
}

TEST(MidiChnState, NoteOutsideTheKeyboardIsAnError) {
  Chn c;
  EXPECT_THROW(c.state.midi_note_on(128, 1, 0), std::out_of_range);
  EXPECT_THROW(c.state.filter_note_off(-1), std::out_of_range);
}

TEST(MidiChnState, BendRangeFromRpnZero) {
  Chn c;
  c.state.set_rpn_id_msb(0);
  c.state.set_rpn_id_lsb(0);
  c.state.set_xrpn_msb(12);
  c.state.set_xrpn_lsb(50);
  EXPECT_DOUBLE_EQ(12.5, c.state.get_pitch_bend_range());
  EXPECT_EQ(12 * 128 + 50, c.state.get_rpn_val());
  c.state.set_pitch_bend(0, 127);
  EXPECT_DOUBLE_EQ(12.5 * 8064 / 8192, c.state.get_pitch_bend());
  EXPECT_EQ((Calls{"bend 2 12.3047"}), c.cooked());
  c.state.set_pitch_bend(0, 0);
  EXPECT_DOUBLE_EQ(-12.5, c.state.get_pitch_bend());
}

TEST(MidiChnState, CoarseTuningMovesEveryNote) {
  Chn c;
  c.state.set_rpn_id_lsb(2);
  c.state.set_xrpn_msb(66);
  EXPECT_DOUBLE_EQ(2.0, c.state.get_pitch_modifier());
  EXPECT_EQ(66, c.state.get_rpn_val());
  c.state.midi_note_on(60, 64, 0);
  EXPECT_EQ((Calls{"on 2 60 62 0 1 1"}), c.cooked());
}

TEST(MidiChnState, FineTuningTakesBothHalves) {
  Chn c;
  c.state.set_rpn_id_lsb(1);
  c.state.set_xrpn_msb(63);
  c.state.set_xrpn_lsb(50);
  EXPECT_NEAR(-0.5, c.state.get_pitch_modifier(), 1e-12);
  EXPECT_EQ(63 * 128 + 50, c.state.get_rpn_val());
  // The coarse setting drops the hundredths.
  c.state.set_rpn_id_lsb(2);
  c.state.set_xrpn_lsb(20);
  EXPECT_NEAR(-0.5, c.state.get_pitch_modifier(), 1e-12);
  c.state.set_xrpn_msb(64);
  EXPECT_DOUBLE_EQ(0.0, c.state.get_pitch_modifier());
}

TEST(MidiChnState, NullRpnResetsAtOnce) {
  for (const bool by_msb : {true, false}) {
    Chn c;
    c.state.set_xrpn_msb(12); // RPN 0
    c.state.set_rpn_id_lsb(2);
    c.state.set_xrpn_msb(70);
    c.state.set_rpn_id_msb(127);
    c.state.set_rpn_id_lsb(127);
    if (by_msb) {
      c.state.set_xrpn_msb(5);
    } else {
      c.state.set_xrpn_lsb(5);
    }
    EXPECT_DOUBLE_EQ(2.0, c.state.get_pitch_bend_range());
    EXPECT_DOUBLE_EQ(0.0, c.state.get_pitch_modifier());
    EXPECT_EQ(0, c.state.get_rpn_id());
  }
}

TEST(MidiChnState, NrpnValuesAreKeptPerNumber) {
  Chn c;
  c.state.set_nrpn_id_msb(1);
  c.state.set_nrpn_id_lsb(2);
  EXPECT_EQ(130, c.state.get_nrpn_id());
  EXPECT_EQ(nudd::MidiChannelState::DataEntry_NRPN, c.state.get_data_entry_type());
  c.state.set_xrpn_msb(3);
  c.state.set_xrpn_lsb(4);
  EXPECT_EQ(3 * 128 + 4, c.state.get_nrpn_val());
  c.state.set_nrpn_id_lsb(3);
  EXPECT_EQ(0, c.state.get_nrpn_val());
  c.state.set_nrpn_id_lsb(2);
  EXPECT_EQ(3 * 128 + 4, c.state.get_nrpn_val());
  // The bend range is untouched by NRPN data.
  EXPECT_DOUBLE_EQ(2.0, c.state.get_pitch_bend_range());
  // Selecting an RPN number switches data entry back.
  c.state.set_rpn_id_lsb(0);
  EXPECT_EQ(nudd::MidiChannelState::DataEntry_RPN, c.state.get_data_entry_type());
}

TEST(MidiChnState, NrpnBeyondTheTableStoresNothing) {
  Chn c;
  c.state.set_nrpn_id_msb(3000 >> 7);
  c.state.set_nrpn_id_lsb(3000 & 0x7F);
  EXPECT_EQ(3000, c.state.get_nrpn_id());
  c.state.set_xrpn_msb(10);
  c.state.set_xrpn_lsb(10);
  EXPECT_EQ(0, c.state.get_nrpn_val());
}

TEST(MidiChnState, ProgramIncludesTheBank) {
  Chn c;
  c.state.set_bank_msb(3);
  c.state.set_bank_lsb(1);
  EXPECT_EQ(128 + 3, c.state.get_bank());
  c.state.set_program(5);
  EXPECT_EQ(131 * 128 + 5, c.state.get_program());
  EXPECT_EQ((Calls{"prog 2 16773"}), c.cooked());
}

TEST(MidiChnState, AftertouchIsScaledAndChannelPressureIsRawOnly) {
  Chn c;
  c.state.set_aftertouch(60, 32);
  c.state.set_chn_pressure(100);
  EXPECT_EQ((Calls{"velo 2 60 0.5"}), c.rec.take());
}

TEST(MidiChnState, RecordRoundTripsAndReannouncesTheBend) {
  Chn a(5);
  a.state.set_bank_msb(7);
  a.state.set_program(9);
  a.cc(64, 127);
  a.state.set_rpn_id_lsb(0);
  a.state.set_xrpn_msb(12);
  a.state.set_xrpn_lsb(50);
  a.state.set_rpn_id_lsb(2);
  a.state.set_xrpn_msb(66);
  a.state.set_nrpn_id_lsb(40);
  a.state.set_pitch_bend(0, 96);
  std::array<std::uint8_t, 28> rec{};
  ASSERT_EQ(0, a.state.write_to_memory(rec.data()));
  EXPECT_EQ(1, basic::read_be_i32(rec.data()));
  EXPECT_EQ(5, basic::read_be_i32(rec.data() + 4));

  Chn b(5);
  b.rec.take();
  ASSERT_EQ(0, b.state.read_from_memory(rec.data(), 28));
  EXPECT_EQ(a.state.get_program(), b.state.get_program());
  EXPECT_EQ(a.state.get_bank(), b.state.get_bank());
  EXPECT_TRUE(b.state.is_sustain());
  EXPECT_FALSE(b.state.is_sostenuto());
  EXPECT_EQ(2, b.state.get_rpn_id());
  EXPECT_EQ(40, b.state.get_nrpn_id());
  EXPECT_DOUBLE_EQ(12.5, b.state.get_pitch_bend_range());
  EXPECT_DOUBLE_EQ(2.0, b.state.get_pitch_modifier());
  EXPECT_FLOAT_EQ(static_cast<float>(a.state.get_pitch_bend()), static_cast<float>(b.state.get_pitch_bend()));
  EXPECT_EQ((Calls{"bend 5 6.25"}), b.rec.take());
  // Sustain came back: a release is held.
  b.state.midi_note_on(60, 1, 0);
  EXPECT_FALSE(b.state.filter_note_off(60));
}

TEST(MidiChnState, RecordOfVersionZeroIsIgnored) {
  Chn a;
  a.state.set_program(9);
  std::array<std::uint8_t, 28> rec{};
  a.state.write_to_memory(rec.data());
  basic::write_be_i32(rec.data(), 0);
  Chn b;
  b.rec.take();
  EXPECT_EQ(0, b.state.read_from_memory(rec.data(), 28));
  EXPECT_EQ(0, b.state.get_program());
  EXPECT_TRUE(b.rec.take().empty());
}

TEST(MidiChnState, StoredNumbersOutOfRangeAreClamped) {
  Chn a;
  std::array<std::uint8_t, 28> rec{};
  a.state.write_to_memory(rec.data());
  basic::write_be_i16(rec.data() + 12, -5);
  basic::write_be_i16(rec.data() + 16, 0x7FFF);
  basic::write_be_i16(rec.data() + 18, -1);
  basic::write_be_i16(rec.data() + 20, -300);
  basic::write_be_i16(rec.data() + 22, 0x7000);
  Chn b;
  ASSERT_EQ(0, b.state.read_from_memory(rec.data(), 28));
  EXPECT_EQ(0, b.state.get_bank());
  EXPECT_EQ(0x3FFF, b.state.get_rpn_id());
  EXPECT_EQ(0, b.state.get_nrpn_id());
  EXPECT_EQ(0, b.state.get_tuning_val());
  EXPECT_EQ(0x3FFF, b.state.get_bend_range_val());
  EXPECT_DOUBLE_EQ(-64.0, b.state.get_pitch_modifier());
}

TEST(MidiChnState, RecordWithABendThatIsNoNumberIsRefused) {
  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Chn a;
    a.state.set_program(9);
    std::array<std::uint8_t, 28> rec{};
    a.state.write_to_memory(rec.data());
    basic::write_be_f32(rec.data() + 24, bad);
    Chn b;
    b.rec.take();
    EXPECT_EQ(0, b.state.read_from_memory(rec.data(), 28));
    EXPECT_EQ(0, b.state.get_program());
    EXPECT_EQ(0.0, b.state.get_pitch_bend());
    EXPECT_TRUE(b.rec.take().empty());
  }
}

TEST(MidiChnState, ShortRecordIsRefused) {
  Chn b;
  std::array<std::uint8_t, 28> rec{};
  basic::write_be_i32(rec.data(), 1);
  basic::write_be_i32(rec.data() + 8, 77);
  EXPECT_GT(0, b.state.read_from_memory(rec.data(), 27));
  EXPECT_EQ(0, b.state.get_program());
}

TEST(MidiChnState, UnboundChannelSendsNothingAndRestoreForgetsTheClient) {
  nudd_test::MidiRecorder rec;
  nudd::MidiChannelState s;
  s.init(&rec, 1);
  s.restore();
  s.midi_note_on(60, 1, 0);
  s.transmit_channel_command(11, 64, 127);
  EXPECT_TRUE(rec.calls.empty());
}

} // namespace
