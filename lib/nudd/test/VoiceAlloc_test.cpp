#include "nudd/Keyboard.h"
#include "nudd/SVoiceAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>

namespace {

class Voice : public nudd::SVoiceEvalInterface {
public:
  bool active = false;
  float activity = 0;
  bool is_active() const override { return active; }
  bool is_key_on() const override { return active; }

protected:
  float do_evaluate_activity() const override { return activity; }
};

struct Synth {
  std::array<Voice, 4> voices;
  nudd::SVoiceAllocAlgoStealLast algo;
  nudd::SVoiceAllocator alloc{4, &algo};
  Synth() {
    for (int i = 0; i < 4; ++i) {
      alloc.set_voice(i, voices[static_cast<std::size_t>(i)]);
    }
  }
  void all_active(std::array<float, 4> act) {
    for (std::size_t i = 0; i < 4; ++i) {
      voices[i].active = true;
      voices[i].activity = act[i];
    }
  }
};

TEST(VoiceAlloc, FreeVoicesAreTakenInTurnOnlyWhenActivated) {
  Synth s;
  EXPECT_EQ(4, s.alloc.get_polyphony());
  EXPECT_EQ(&s.alloc, s.algo.use_allocator());
  EXPECT_EQ(0, s.alloc.allocate_voice());
  EXPECT_EQ(0, s.alloc.allocate_voice()); // still inactive: handed out again
  s.voices[0].active = true;
  EXPECT_EQ(1, s.alloc.allocate_voice());
  s.voices[1].active = true;
  EXPECT_EQ(2, s.alloc.allocate_voice());
  // The search wraps around.
  s.voices[2].active = true;
  s.voices[3].active = true;
  s.voices[0].active = false;
  EXPECT_EQ(0, s.alloc.allocate_voice());
}

TEST(VoiceAlloc, TheQuietestActiveVoiceIsStolenTiesToTheLowest) {
  Synth s;
  s.all_active({0.5f, 0.2f, 0.2f, 0.9f});
  EXPECT_EQ(1, s.alloc.allocate_voice());
}

TEST(VoiceAlloc, VoicesAtOrAbove999OrNotANumberAreNeverChosen) {
  Synth s;
  s.voices[0].active = true;
  s.voices[1].active = true;
  s.voices[2].active = false;
  EXPECT_EQ(2, s.alloc.allocate_voice());
  s.all_active({999.0f, std::numeric_limits<float>::quiet_NaN(), 1000.0f, 5000.0f});
  EXPECT_EQ(2, s.alloc.allocate_voice()); // the one allocated last
  s.voices[3].activity = 998.0f;
  EXPECT_EQ(3, s.alloc.allocate_voice());
}

TEST(VoiceAlloc, LowerPolyphonyWrapsTheLastIndex) {
  Synth s;
  s.voices[0].active = true;
  s.voices[1].active = true;
  s.voices[2].active = true;
  EXPECT_EQ(3, s.alloc.allocate_voice());
  ASSERT_TRUE(s.alloc.set_polyphony(2));
  s.voices[0].active = false;
  s.voices[1].active = false;
  EXPECT_EQ(1, s.alloc.allocate_voice()); // 3 mod 2
}

TEST(VoiceAlloc, PolyphonyOutsideTheTableIsRefused) {
  Synth s;
  EXPECT_FALSE(s.alloc.set_polyphony(0));
  EXPECT_FALSE(s.alloc.set_polyphony(-3));
  EXPECT_FALSE(s.alloc.set_polyphony(5));
  EXPECT_EQ(4, s.alloc.get_polyphony());
  EXPECT_THROW(nudd::SVoiceAllocator(0), std::logic_error);
}

TEST(VoiceAlloc, NoAlgorithmNoVoice) {
  nudd::SVoiceAllocator alloc(2);
  EXPECT_EQ(-1, alloc.allocate_voice());
  Voice v;
  alloc.set_voice(1, v);
  EXPECT_EQ(&v, alloc.use_voice(1));
  alloc.clear_voice_list();
  EXPECT_EQ(nullptr, alloc.use_voice(1));
  EXPECT_THROW(alloc.set_voice(2, v), std::out_of_range);
}

TEST(VoiceAlloc, KeyboardFollowsTheMonoNote) {
  nudd::Keyboard k;
  EXPECT_EQ(-1, k.get_active_mono_note());
  EXPECT_TRUE(k.note_on(60));
  EXPECT_TRUE(k.note_on(64));
  EXPECT_FALSE(k.note_on(64));
  EXPECT_TRUE(k.note_off(64, true));
  EXPECT_EQ(60, k.get_active_mono_note());
  EXPECT_EQ(1, k.count_notes_on());
  EXPECT_TRUE(k.has_key_pressed());
  EXPECT_FALSE(k.note_off(64, false));
  EXPECT_EQ(60, k.find_lowest_note_on());
  k.all_notes_on();
  EXPECT_EQ(127, k.get_active_mono_note());
  EXPECT_EQ(128, k.count_notes_on());
  k.all_notes_off();
  EXPECT_FALSE(k.has_key_pressed());
  EXPECT_EQ(-1, k.find_highest_note_on());
}

TEST(VoiceAlloc, KeyboardClusters) {
  nudd::Keyboard k;
  k.cluster_on(0, 127);
  EXPECT_EQ(128, k.count_notes_on());
  k.cluster_off(5, 122);
  EXPECT_EQ(10, k.count_notes_on());
  EXPECT_EQ(127, k.get_active_mono_note());
  EXPECT_TRUE(k.is_note_on(4));
  EXPECT_FALSE(k.is_note_on(5));
  EXPECT_EQ(123, k.use_core().get_next_note_on_from(5));
  k.cluster_off(123, 127);
  EXPECT_EQ(4, k.get_active_mono_note());
  nudd::KeyboardCore c;
  c.set_cluster_on(3, 3);
  EXPECT_EQ(3, c.get_highest_note());
  EXPECT_THROW(c.set_note(128, true), std::out_of_range);
  EXPECT_THROW(c.is_note_on(-1), std::out_of_range);
}

TEST(VoiceAlloc, KeyboardStateKeepsTheCurrentNote) {
  nudd::KeyboardState s;
  EXPECT_EQ(60, s.get_cur_note_on());
  s.note_on(60);
  s.note_on(64);
  s.note_off(60);
  EXPECT_EQ(64, s.get_cur_note_on());
  EXPECT_EQ(64, s.use_keyboard().get_active_mono_note());
  s.note_off(64);
  EXPECT_EQ(-1, s.get_cur_note_on());
  EXPECT_EQ(-1, s.use_keyboard().get_active_mono_note());
  // A repeated key is not a new current note.
  s.note_on(50);
  s.note_on(70);
  EXPECT_FALSE(s.note_on(50));
  EXPECT_EQ(70, s.get_cur_note_on());
  EXPECT_EQ(50, s.use_keyboard().get_active_mono_note());
  s.all_notes_off();
  EXPECT_EQ(70, s.get_cur_note_on());
}

} // namespace
