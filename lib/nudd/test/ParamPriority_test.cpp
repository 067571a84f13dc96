#include "nudd/ParamPriorityList.h"
#include "nudd/ParamReorder.h"

#include "basic/Fnc.h"
#include "kiv/sys/TimerReliable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using kiv::sys::TimerReliable;

double now() { return TimerReliable::use_instance().get(); }

constexpr long EDITOR = 200;
constexpr long HOST = 100;

TEST(ParamPriority, AnEditorHoldLapsesHalfASecondAfterItsRenewal) {
  TimerReliable::Hold hold(1000.0);
  nudd::ParamPriorityList list;
  list.set_nbr_param(4);
  ASSERT_TRUE(list.get(2, now(), EDITOR));
  hold.advance(0.4);
  EXPECT_FALSE(list.is_free(2, now(), HOST));
  EXPECT_FALSE(list.get(2, now(), HOST));
  hold.advance(0.2);
  EXPECT_TRUE(list.get(2, now(), HOST));
}

TEST(ParamPriority, RenewingTheHoldKeepsLowerWritersOut) {
  TimerReliable::Hold hold(50.0);
  nudd::ParamPriorityList list;
  list.set_nbr_param(1);
  ASSERT_TRUE(list.get(0, now(), EDITOR));
  hold.advance(0.4);
  ASSERT_TRUE(list.get(0, now(), EDITOR));
  hold.advance(0.4);
  EXPECT_FALSE(list.get(0, now(), HOST));
}

TEST(ParamPriority, AHigherOrEqualPriorityWinsAtOnce) {
  TimerReliable::Hold hold(10.0);
  nudd::ParamPriorityList list;
  list.set_nbr_param(1);
  ASSERT_TRUE(list.get(0, now(), HOST));
  EXPECT_TRUE(list.get(0, now(), EDITOR));
  EXPECT_TRUE(list.get(0, now(), EDITOR));
}

TEST(ParamPriority, OnlyTheHoldersPriorityReleases) {
  TimerReliable::Hold hold(10.0);
  nudd::ParamPriorityList list;
  list.set_nbr_param(2);
  ASSERT_TRUE(list.get(1, now(), EDITOR));
  list.release(1, HOST);
  EXPECT_FALSE(list.get(1, now(), HOST));
  list.release(1, EDITOR);
  EXPECT_TRUE(list.get(1, now(), HOST));
  ASSERT_TRUE(list.get(0, now(), EDITOR));
  list.release_all();
  EXPECT_TRUE(list.get(0, now(), 1));
}

TEST(ParamPriority, ResizingKeepsHoldsAndTtlApplies) {
  TimerReliable::Hold hold(10.0);
  nudd::ParamPriorityList list;
  list.set_nbr_param(1);
  ASSERT_TRUE(list.get(0, now(), EDITOR));
  list.set_nbr_param(3);
  EXPECT_FALSE(list.is_free(0, now(), HOST));
  EXPECT_TRUE(list.is_free(2, now(), HOST));
  list.set_ttl(2.0);
  hold.advance(1.0);
  EXPECT_FALSE(list.is_free(0, now(), HOST));
}

TEST(ParamPriority, IndicesOutsideTheListAreNeverFree) {
  nudd::ParamPriorityList list;
  list.set_nbr_param(2);
  EXPECT_FALSE(list.is_free(-1, 0.0, EDITOR));
  EXPECT_FALSE(list.get(2, 0.0, EDITOR));
  list.release(5, EDITOR);
}

std::vector<long> host_to_native(const nudd::ParamReorder &r) {
  std::vector<long> v;
  for (long i = 0; i < r.get_nbr_param(); ++i) {
    v.push_back(r.map_wrap_2_nat(i));
  }
  return v;
}

void expect_permutation(const nudd::ParamReorder &r) {
  for (long i = 0; i < r.get_nbr_param(); ++i) {
    EXPECT_EQ(i, r.map_nat_2_wrap(r.map_wrap_2_nat(i)));
  }
}

TEST(ParamPriorityReorder, AStoredMapIsCompletedToAPermutation) {
  nudd::ParamReorder r;
  r.init(4);
  r.apply_stored_map({std::string("2_Drive"), std::string("2_Tone"), std::string("9_Mix")});
  EXPECT_EQ((std::vector<long>{2, 1, 0, 3}), host_to_native(r));
  expect_permutation(r);
}

TEST(ParamPriorityReorder, BadElementsFallBackToTheCompletionRules) {
  nudd::ParamReorder r;
  r.init(5);
  r.apply_stored_map({std::nullopt, std::string("x_1"), std::string("4_A"), std::string("99999999999999999999_B"),
                      std::string("0"), std::string("3"), std::string("1")});
  EXPECT_EQ((std::vector<long>{2, 1, 4, 3, 0}), host_to_native(r));
  expect_permutation(r);

  r.apply_stored_map({});
  EXPECT_EQ((std::vector<long>{0, 1, 2, 3, 4}), host_to_native(r));
}

TEST(ParamPriorityReorder, OutsideIndicesComeBackUnchanged) {
  nudd::ParamReorder r;
  r.init(4);
  EXPECT_EQ(-1, r.map_wrap_2_nat(-1));
  EXPECT_EQ(4, r.map_wrap_2_nat(4));
  EXPECT_EQ(4, r.map_nat_2_wrap(4));
}

TEST(ParamPriorityReorder, TheStoredMapNamesNativeIndicesMangled) {
  nudd::ParamReorder r;
  r.init(3);
  r.apply_stored_map({std::string("2"), std::string("0")});
  const auto texts = r.make_stored_map([](long k, char *txt, long max_len) {
    const char *names[] = {"Drive", "Tone (dB)", "Mix"};
    basic::strncpy_0(txt, names[k], max_len);
  });
  EXPECT_EQ((std::vector<std::string>{"2_Mix", "0_Drive", "1_Tone__dB_"}), texts);
  nudd::ParamReorder back;
  back.init(3);
  back.apply_stored_map({texts[0], texts[1], texts[2]});
  EXPECT_EQ(host_to_native(r), host_to_native(back));
  r.reset();
  EXPECT_EQ((std::vector<long>{0, 1, 2}), host_to_native(r));
}

TEST(ParamPriorityReorder, ALongNameIsCutTo255Characters) {
  nudd::ParamReorder r;
  r.init(1);
  const auto texts = r.make_stored_map([](long, char *txt, long max_len) {
    const std::string s(600, 'a');
    basic::strncpy_0(txt, s.c_str(), max_len);
  });
  ASSERT_EQ(1u, texts.size());
  EXPECT_EQ(255u, texts[0].size());
}

} // namespace
