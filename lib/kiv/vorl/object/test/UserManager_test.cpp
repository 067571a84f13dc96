#include "kiv/vorl/object/UserManager.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

namespace kiv::vorl {
namespace {

TEST(UserManager, CreatedIdsFollowTheLargestHeld) {
  UserManager mgr("me");
  EXPECT_EQ(mgr.create_user_id("a"), 1);
  EXPECT_EQ(mgr.create_user_id("b"), 2);
  mgr.set_user_id("c", 7);
  EXPECT_EQ(mgr.create_user_id("d"), 8);
  EXPECT_TRUE(mgr.has_user("d"));
  EXPECT_EQ(mgr.get_user_id("c"), 7);
  EXPECT_FALSE(mgr.has_user("never"));
  EXPECT_EQ(mgr.get_self_user_id(), 0);
}

TEST(UserManager, OwnIdFollowsOnlyTheOwnName) {
  UserManager mgr("me");
  mgr.set_user_id("other", 4);
  EXPECT_EQ(mgr.get_self_user_id(), 0);
  mgr.set_user_id("me", 5);
  EXPECT_EQ(mgr.get_self_user_id(), 5);
  EXPECT_EQ(mgr.get_self_user_name(), "me");
}

TEST(UserManager, AssignKeepsOwnNameAndId) {
  UserManager mgr("me");
  mgr.set_user_id("me", 3);
  mgr.assign({{"x", 1}, {"y", 2}});
  EXPECT_EQ(mgr.get_self_user_id(), 3);
  EXPECT_FALSE(mgr.has_user("me"));
  EXPECT_EQ(mgr.get_user_name_id_map().size(), 2u);
}

TEST(UserManager, NoIdIsHandedOutPastTheEditorRange) {
  UserManager mgr;
  mgr.set_user_id("last", 4094);
  kiv::test::LogCapture cap;
  EXPECT_EQ(mgr.create_user_id("one_too_many"), -1);
  EXPECT_FALSE(mgr.has_user("one_too_many"));
  EXPECT_TRUE(cap.contains("No editor id left"));
}

} // namespace
} // namespace kiv::vorl
