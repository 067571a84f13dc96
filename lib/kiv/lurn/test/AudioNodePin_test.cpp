#include "kiv/lurn/AudioNodePinDesc.h"
#include "kiv/lurn/AudioNodePinList.h"
#include "kiv/lurn/AudioNodePinRef.h"

#include <gtest/gtest.h>

namespace {

using kiv::lurn::AudioNodePinDesc;
using kiv::lurn::AudioNodePinList;
using kiv::lurn::AudioNodePinRef;

AudioNodePinRef make_ref(int node, int pin, int cnx) {
  AudioNodePinRef ref;
  ref.set_ref(node, pin, cnx);
  return ref;
}

TEST(AudioNodePinRef, ValidityLooksAtNodeAndPinOnly) {
  AudioNodePinRef ref;
  EXPECT_EQ(ref.get_node(), -1);
  EXPECT_EQ(ref.get_pin(), -1);
  EXPECT_EQ(ref.get_cnx(), -1);
  EXPECT_FALSE(ref.is_valid());
  EXPECT_FALSE(ref.has_cnx());

  ref.set_ref(2, 0, 7);
  EXPECT_TRUE(ref.is_valid());
  EXPECT_TRUE(ref.has_cnx());
  // Setting node and pin alone drops the connection.
  ref.set_ref(3, 1);
  EXPECT_EQ(ref.get_cnx(), -1);
  EXPECT_TRUE(ref.is_valid());
  ref.set_cnx(0);
  EXPECT_TRUE(ref.has_cnx());
  EXPECT_FALSE(make_ref(0, -1, 4).is_valid());
}

TEST(AudioNodePinRef, EqualityComparesAllThreeMembers) {
  EXPECT_EQ(make_ref(1, 2, 3), make_ref(1, 2, 3));
  EXPECT_NE(make_ref(1, 2, 3), make_ref(1, 2, 4));
  EXPECT_NE(make_ref(1, 2, 3), make_ref(1, 5, 3));
  EXPECT_NE(make_ref(1, 2, 3), make_ref(0, 2, 3));
}

TEST(AudioNodePinDesc, ValidWithChannelsAndOnlyValidReferences) {
  AudioNodePinDesc desc;
  EXPECT_EQ(desc.get_nbr_chn(), -1);
  EXPECT_FALSE(desc.has_buf_list_index());
  EXPECT_FALSE(desc.is_valid());
  desc.set_nbr_chn(2);
  EXPECT_TRUE(desc.is_valid());
  desc.add_ref(AudioNodePinRef());
  EXPECT_FALSE(desc.is_valid());
  desc.use_ref(0).set_ref(4, 1);
  EXPECT_TRUE(desc.is_valid());
  desc.set_nbr_refs(3);
  EXPECT_EQ(desc.get_nbr_refs(), 3);
  EXPECT_EQ(desc.use_ref(0), make_ref(4, 1, -1));
  EXPECT_FALSE(desc.is_valid());
  desc.set_nbr_chn(0);
  desc.set_nbr_refs(0);
  EXPECT_FALSE(desc.is_valid());

  desc.set_buf_list_index(5);
  EXPECT_TRUE(desc.has_buf_list_index());
  EXPECT_EQ(desc.get_buf_list_index(), 5);
}

TEST(AudioNodePinDesc, FindRefGivesTheFirstMatchOrMinusOne) {
  AudioNodePinDesc desc;
  desc.add_ref(make_ref(1, 0, 10));
  desc.add_ref(make_ref(2, 3, 11));
  desc.add_ref(make_ref(2, 3, 12));
  EXPECT_EQ(desc.find_ref(2, 3), 1);
  EXPECT_EQ(desc.find_ref(1, 0), 0);
  EXPECT_EQ(desc.find_ref(3, 2), -1);
  EXPECT_EQ(desc.find_ref(1, 3), -1);
}

TEST(AudioNodePinList, ValidWhenEveryPinIs) {
  AudioNodePinList list;
  EXPECT_TRUE(list.is_valid());
  list.set_nbr_pins(2);
  EXPECT_EQ(list.get_nbr_pins(), 2);
  EXPECT_FALSE(list.is_valid());
  list.use_pin(0).set_nbr_chn(1);
  list.use_pin(1).set_nbr_chn(2);
  EXPECT_TRUE(list.is_valid());
  list.add_pin(AudioNodePinDesc());
  EXPECT_EQ(list.get_nbr_pins(), 3);
  EXPECT_FALSE(list.is_valid());
  const AudioNodePinList &ro = list;
  EXPECT_EQ(ro.use_pin(1).get_nbr_chn(), 2);
}

TEST(AudioNodePinList, NegativeCountsEmptyTheListsInsteadOfGrowingThem) {
  AudioNodePinList list;
  list.set_nbr_pins(3);
  list.set_nbr_pins(-1);
  EXPECT_EQ(list.get_nbr_pins(), 0);
  AudioNodePinDesc desc;
  desc.set_nbr_refs(2);
  desc.set_nbr_refs(-5);
  EXPECT_EQ(desc.get_nbr_refs(), 0);
}

} // namespace
