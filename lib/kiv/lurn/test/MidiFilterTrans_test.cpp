#include "kiv/lurn/MidiFilterTrans.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using kiv::lurn::MidiEvent;
using kiv::lurn::MidiFilterTrans;

MidiEvent make_evt(const std::vector<int> &b) {
  MidiEvent evt{};
  for (size_t k = 0; k < 4 && k < b.size(); ++k) {
    evt._byte_arr[k] = std::uint8_t(b[k]);
  }
  return evt;
}

struct Step {
  std::vector<int> _bytes;
  bool _pass;
  int _status_after; // -1: unchanged
};

void run_steps(MidiFilterTrans &filter, const std::vector<Step> &step_list) {
  int k = 0;
  for (const Step &s : step_list) {
    MidiEvent evt = make_evt(s._bytes);
    EXPECT_EQ(filter.process_event(evt), s._pass) << "step " << k;
    EXPECT_EQ(int(evt._byte_arr[0]), s._status_after < 0 ? s._bytes[0] : s._status_after) << "step " << k;
    ++k;
  }
}

TEST(MidiFilterTrans, DefaultPassesEverythingUntouched) {
  MidiFilterTrans filter;
  filter.set_chn_alter(5);
  run_steps(filter, {
                        {{0x90, 60, 100}, true, -1},
                        {{0x81, 60, 0}, true, -1},
                        {{0x03, 0x04, 0x05, 0x06}, true, -1},
                        {{0xF8}, true, -1},
                        {{0xE3, 0, 64}, true, -1},
                    });
}

TEST(MidiFilterTrans, BridgeSetUpPassesOnlyNonNoteVoiceMessagesOnItsChannel) {
  MidiFilterTrans filter;
  filter.clear_note_on();
  filter.clear_note_off();
  filter.clear_aftertouch();
  filter.set_chn_alter(5);
  run_steps(filter, {
                        {{0x90, 60, 100}, false, 0x95},
                        {{0xA0, 60, 30}, false, 0xA5},
                        {{0xB0, 7, 100}, true, 0xB5},
                        {{0xE0, 0, 64}, true, 0xE5},
                        {{0xD0, 3}, true, 0xD5},
                        {{0xC0, 3}, true, 0xC5},
                        {{0x80, 60, 0}, false, 0x85},
                        {{0xF8}, true, -1},
                    });
}

TEST(MidiFilterTrans, ProgramRangesCountBanks) {
  MidiFilterTrans filter;
  filter.clear_pc_bank();
  filter.add_pc_bank_range(256, 256);
  run_steps(filter, {{{0xB0, 0, 2}, true, -1}, {{0xC0, 10}, true, -1}, {{0xC0, 10}, true, -1}});
  MidiFilterTrans low;
  low.clear_pc_bank();
  low.add_pc_bank_range(0, 128);
  run_steps(low, {{{0xB0, 0, 2}, true, -1}, {{0xC0, 10}, false, -1}, {{0xB0, 0, 0}, true, -1}, {{0xC0, 10}, true, -1}});
  // No range: no program passes.
  MidiFilterTrans none;
  none.clear_pc_bank();
  run_steps(none, {{{0xC0, 0}, false, -1}});
  none.add_voice_msg(MidiFilterTrans::VoiceMsg_PC_BANK);
  run_steps(none, {{{0xB0, 0, 127}, true, -1}, {{0xC0, 127}, true, -1}});
  // clear_buffers forgets the bank.
  low.clear_buffers();
  run_steps(low, {{{0xC0, 10}, true, -1}});
}

TEST(MidiFilterTrans, AFifthProgramRangeIsIgnoredWithAnErrorLine) {
  MidiFilterTrans filter;
  filter.clear_pc_bank();
  for (int k = 0; k < 4; ++k) {
    filter.add_pc_bank_range(k * 10, 1);
  }
  kiv::test::LogCapture cap;
  filter.add_pc_bank_range(100, 1);
  EXPECT_TRUE(cap.contains("add_pc_bank_range(): "));
  ASSERT_FALSE(cap.lines().empty());
  EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
  run_steps(filter, {{{0xC0, 30}, true, -1}, {{0xC0, 100}, false, -1}, {{0xC0, 31}, false, -1}});
}

TEST(MidiFilterTrans, SystemExclusiveSpansPackets) {
  MidiFilterTrans filter;
  filter.clear_all();
  filter.add_categ(MidiFilterTrans::Categ_COMMON);
  filter.add_categ(MidiFilterTrans::Categ_RT);
  run_steps(filter, {
                        {{0x03, 0x04, 0x05, 0x06}, false, -1}, // outside a message
                        {{0xF0, 0x7D, 0x01, 0x02}, true, -1},
                        {{0xF8}, true, -1}, // real time inside: does not end it
                        {{0x03, 0x04, 0x05, 0x06}, true, -1},
                        {{0x07, 0xF7, 0x00, 0x00}, true, -1},
                        {{0x08, 0x09, 0x0A, 0x0B}, false, -1}, // ended
                        {{0x90, 60, 1}, false, -1},            // no voice category
                    });
  MidiFilterTrans no_common;
  no_common.clear_all();
  no_common.add_categ(MidiFilterTrans::Categ_RT);
  run_steps(no_common, {{{0xF0, 1, 2, 3}, false, -1}, {{0x03, 4, 5, 6}, false, -1}, {{0xFE}, true, -1}});
  // A voice message ends a broken message.
  run_steps(filter, {{{0xF0, 1, 2, 3}, true, -1}});
  filter.add_categ(MidiFilterTrans::Categ_VOICE);
  run_steps(filter, {{{0x90, 60, 1}, true, -1}, {{0x03, 4, 5, 6}, false, -1}});
}

TEST(MidiFilterTrans, ChannelFilterAloneKeepsSystemMessages) {
  MidiFilterTrans filter;
  filter.set_chn_filter(0x0001);
  run_steps(filter, {
                        {{0x90, 60, 1}, true, -1},
                        {{0x91, 60, 1}, false, -1},
                        {{0xF0, 1, 0xF7}, true, -1},
                        {{0xF8}, true, -1},
                        {{0xF2, 1, 2}, true, -1},
                    });
}

TEST(MidiFilterTrans, NoteAndControllerRanges) {
  MidiFilterTrans filter;
  filter.clear_note_on();
  filter.add_note_on_range(60, 2);
  filter.clear_cc();
  filter.add_cc_range(7, 1);
  run_steps(filter, {
                        {{0x90, 59, 1}, false, -1},
                        {{0x90, 60, 1}, true, -1},
                        {{0x90, 61, 0}, true, -1},
                        {{0x90, 62, 1}, false, -1},
                        {{0xB0, 7, 1}, true, -1},
                        {{0xB0, 8, 1}, false, -1},
                    });
  filter.add_voice_msg(MidiFilterTrans::VoiceMsg_NOTE_ON);
  run_steps(filter, {{{0x90, 62, 1}, true, -1}});
  filter.clear_voice_msg();
  run_steps(filter, {{{0x90, 62, 1}, false, -1}, {{0xE0, 1, 1}, false, -1}});
}

TEST(MidiFilterTrans, ArbitraryBytesLeaveTheFilterUsable) {
  MidiFilterTrans filter;
  filter.clear_note_on();
  filter.clear_pc_bank();
  filter.add_pc_bank_range(0, 128);
  std::mt19937 rng(99);
  for (int k = 0; k < 100000; ++k) {
    MidiEvent evt{};
    for (auto &b : evt._byte_arr) {
      b = std::uint8_t(rng());
    }
    filter.process_event(evt);
  }
  filter.clear_buffers();
  run_steps(filter, {{{0x90, 60, 1}, false, -1}, {{0xB0, 7, 1}, true, -1}, {{0x03, 1, 2, 3}, false, -1}});
}

} // namespace
