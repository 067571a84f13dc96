#include "sperl/Menu.h"
#include "sperl/MenuItem.h"
#include "sperl/MenuList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class CountingListener : public sperl::MenuListenerInterface {
public:
  int _nbr_acts = 0;

protected:
  int do_act() override {
    ++_nbr_acts;
    return 0;
  }
};

TEST(SperlMenu, EntriesGetConsecutiveIdsAndACopyGetsANewOne) {
  sperl::MenuItem a;
  sperl::MenuItem b("B", true, false, true);
  EXPECT_EQ(b.get_id(), a.get_id() + 1);
  EXPECT_TRUE(a.is_checkable());
  CountingListener listener;
  b.set_listener(listener);
  const sperl::MenuItem copy(b);
  EXPECT_EQ(copy.get_id(), b.get_id() + 1);
  EXPECT_EQ(copy.get_label(), "B");
  EXPECT_TRUE(copy.is_disable());
  EXPECT_FALSE(copy.is_checkable());
  EXPECT_TRUE(copy.is_checked());
  EXPECT_EQ(copy.use_listener(), &listener);
  // Assignment keeps the id.
  const int a_id = a.get_id();
  a = b;
  EXPECT_EQ(a.get_id(), a_id);
  EXPECT_EQ(a.get_label(), "B");
}

TEST(SperlMenu, FindItemFindsAnEntryTwoSubMenusDeepAndNullForAnUnknownId) {
  sperl::MenuList root;
  sperl::MenuList sub("sub");
  sperl::MenuList sub_sub("sub sub");
  sperl::MenuItem top("top", false, true, false);
  sperl::MenuItem deep("deep", false, true, false);
  sperl::MenuDelimiter line("line");
  root.push_back(top);
  root.push_back(line);
  root.push_back(sub);
  sub.push_back(sub_sub);
  sub_sub.push_back(deep);
  deep.set_visible(false);
  deep.disable(true);
  EXPECT_EQ(sperl::Menu::find_item(root, deep.get_id()), &deep);
  EXPECT_EQ(sperl::Menu::find_item(root, top.get_id()), &top);
  sperl::MenuItem outside;
  EXPECT_EQ(sperl::Menu::find_item(root, outside.get_id()), nullptr);
}

TEST(SperlMenu, ATreeThatHoldsItselfEndsTheSearch) {
  sperl::MenuList root;
  root.push_back(root);
  sperl::MenuItem item;
  EXPECT_EQ(sperl::Menu::find_item(root, item.get_id()), nullptr);
}

TEST(SperlMenu, ErasingANodePresentTwiceRemovesBoth) {
  sperl::MenuList list;
  sperl::MenuItem a;
  sperl::MenuItem b;
  EXPECT_EQ(list.push_back(a), 1);
  EXPECT_EQ(list.push_back(b), 2);
  EXPECT_EQ(list.insert(a, 1), 3);
  EXPECT_EQ(&list.use_node(1), &a);
  EXPECT_EQ(list.erase(a), 1);
  EXPECT_EQ(&list.use_node(0), &b);
}

TEST(SperlMenu, PositionsOutsideTheListAreClampedIgnoredOrThrown) {
  sperl::MenuList list;
  sperl::MenuItem a;
  sperl::MenuItem b;
  EXPECT_EQ(list.insert(a, 7), 1);
  EXPECT_EQ(list.insert(b, -3), 2);
  EXPECT_EQ(&list.use_node(0), &b);
  EXPECT_EQ(list.erase(5), 2);
  EXPECT_EQ(list.erase(-1), 2);
  EXPECT_THROW(list.use_node(2), std::out_of_range);
  EXPECT_EQ(list.erase(0), 1);
  list.clear();
  EXPECT_EQ(list.get_size(), 0);
}

TEST(SperlMenu, AListenerSeesItsEntry) {
  sperl::MenuItem item("x", false, true, false);
  CountingListener listener;
  item.set_listener(listener);
  EXPECT_EQ(listener.use_item(), &item);
  EXPECT_EQ(item.use_listener()->act(), 0);
  EXPECT_EQ(listener._nbr_acts, 1);
}

} // namespace
