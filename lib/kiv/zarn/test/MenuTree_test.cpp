#include "kiv/zarn/Key.h"
#include "kiv/zarn/plat/KeyInput.h"
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/MenuItem.h"
#include "kiv/zarn/MenuRoot.h"
#include "kiv/zarn/MenuSeparator.h"
#include "kiv/zarn/MenuStdIdLink.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kiv::zarn;

// Records which of its handlers ran.
struct Receiver {
  std::vector<std::string> calls;
  void on_copy(MenuEvent & /*event*/) { calls.push_back("copy"); }
  void on_undo(MenuEvent & /*event*/) { calls.push_back("undo"); }
};

// A key as read from the keyboard: its place and its letter, Ctrl held.
Key keyboard_ctrl_key(char letter) {
  plat::KeyInput input;
  input._vk = std::uint16_t(letter);
  input._level0_char = char(letter - 'A' + 'a');
  input._command_flag = true;
  return Key(input);
}

std::vector<std::string> identifiers_of(MenuContainer &container) {
  std::vector<std::string> ids;
  for (MenuContainer::iterator it = container.begin(); it != container.end(); ++it) {
    ids.push_back(it->get_identifier());
  }
  return ids;
}

MenuItem &add_item(MenuContainer &container, const std::string &identifier) {
  MenuItem &item = container.insert_menu_item(container.end());
  item.set_identifier(identifier);
  return item;
}

// root > file > (open, recent > (last > deep)), edit > (copy)
class ZarnMenuTree : public ::testing::Test {
protected:
  ZarnMenuTree()
      : file(add_item(root, "file")), open(add_item(file, "open")), recent(add_item(file, "recent")),
        last(add_item(recent, "last")), deep(add_item(last, "deep")), edit(add_item(root, "edit")),
        copy(add_item(edit, "copy")) {
    root.synchronize();
  }

  MenuRoot root;
  MenuItem &file;
  MenuItem &open;
  MenuItem &recent;
  MenuItem &last;
  MenuItem &deep;
  MenuItem &edit;
  MenuItem &copy;
};

TEST_F(ZarnMenuTree, DisablingADisabledItemChangesNothingAndLeavesTheTreeUnmodified) {
  open.enable(false);
  EXPECT_TRUE(root.was_modified());
  EXPECT_TRUE(open.was_enable_modified());
  root.synchronize();
  EXPECT_FALSE(root.was_modified());
  EXPECT_FALSE(open.was_enable_modified());
  open.enable(false);
  EXPECT_FALSE(open.is_enabled());
  EXPECT_FALSE(open.was_enable_modified());
  EXPECT_FALSE(file.was_modified());
  EXPECT_FALSE(root.was_modified());
}

TEST_F(ZarnMenuTree, EachTrackedSetterMarksItsFlagTheItemAndItsAncestorsOnceTheValueChanges) {
  struct Case {
    const char *name;
    std::function<void(MenuItem &)> set;
    std::function<bool(const MenuItem &)> flag;
  };
  static Receiver receiver;
  kiv::util::Delegate delegate;
  delegate.param_ref_set<Receiver, MenuEvent, &Receiver::on_copy>(receiver);
  const std::vector<Case> cases = {
      {"title", [](MenuItem &i) { i.set_title("Last"); }, [](const MenuItem &i) { return i.was_title_modified(); }},
      {"mark", [](MenuItem &i) { i.mark(true); }, [](const MenuItem &i) { return i.was_mark_modified(); }},
      {"enable", [](MenuItem &i) { i.enable(false); }, [](const MenuItem &i) { return i.was_enable_modified(); }},
      {"keystroke", [](MenuItem &i) { i.set_keystroke(Key(KeyChar_L) + Key::Command); },
       [](const MenuItem &i) { return i.was_keystroke_modified(); }},
      {"std id", [](MenuItem &i) { i.set_std_id(MenuStdId_REDO); },
       [](const MenuItem &i) { return i.was_std_id_modified(); }},
      {"delegate", [&](MenuItem &i) { i.bind(delegate); },
       [](const MenuItem &i) { return i.was_delegate_modified(); }},
      {"unbind", [](MenuItem &i) { i.unbind(); }, [](const MenuItem &i) { return i.was_delegate_modified(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.set(last);
    EXPECT_TRUE(c.flag(last));
    EXPECT_TRUE(last.was_modified());
    EXPECT_TRUE(recent.was_modified());
    EXPECT_TRUE(file.was_modified());
    EXPECT_TRUE(root.was_modified());
    EXPECT_FALSE(edit.was_modified());
    EXPECT_FALSE(deep.was_modified());
    root.synchronize();
    EXPECT_FALSE(c.flag(last));
    EXPECT_FALSE(root.was_modified());
    // The same value again is no change.
    c.set(last);
    EXPECT_FALSE(c.flag(last));
    EXPECT_FALSE(root.was_modified());
  }
  // Untracked setters leave the tree as it was.
  last.set_quit();
  last.set_preferences();
  last.bind_std_id(delegate);
  EXPECT_TRUE(last.is_quit());
  EXPECT_TRUE(last.is_preferences());
  EXPECT_TRUE(last.use_std_id_delegate().is_set());
  EXPECT_FALSE(root.was_modified());
}

TEST_F(ZarnMenuTree, AnItemThreeLevelsDownIsNotFoundFromTheRootAndEachOperationOnItLogsItsLine) {
  // root > file > recent > last: last is three levels down.
  EXPECT_EQ(root.find_recursive("recent"), &recent);
  EXPECT_EQ(root.find_recursive("last"), nullptr);
  EXPECT_EQ(root.find_item_recursive("last"), nullptr);
  EXPECT_EQ(file.find_recursive("last"), &last);
  EXPECT_EQ(recent.find_recursive("deep"), &deep);
  struct Case {
    const char *line;
    std::function<void()> call;
  };
  Receiver receiver;
  kiv::util::Delegate delegate;
  delegate.param_ref_set<Receiver, MenuEvent, &Receiver::on_copy>(receiver);
  const std::vector<Case> cases = {
      {"Cannot bind menu with id last", [&] { root.bind(delegate, "last", true); }},
      {"Cannot unbind menu with id last", [&] { root.bind(delegate, "last", false); }},
      {"Cannot enable menu with id last", [&] { root.enable("last", true); }},
      {"Cannot disable menu with id last", [&] { root.enable("last", false); }},
      {"Cannot mark menu with id last", [&] { root.mark("last", true); }},
      {"Cannot unmark menu with id last", [&] { root.mark("last", false); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    kiv::test::LogCapture cap;
    c.call();
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text, c.line);
    EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
  }
  EXPECT_FALSE(root.was_modified());
  EXPECT_FALSE(last.use_delegate().is_set());
  EXPECT_TRUE(last.is_enabled());
}

TEST_F(ZarnMenuTree, OperationsByIdentifierReachItemsTwoLevelsDown) {
  Receiver receiver;
  kiv::util::Delegate delegate;
  delegate.param_ref_set<Receiver, MenuEvent, &Receiver::on_copy>(receiver);
  kiv::test::LogCapture cap;
  root.bind(delegate, "copy", true);
  root.enable("recent", false);
  root.mark("open", true);
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_TRUE(copy.use_delegate() == delegate);
  EXPECT_FALSE(recent.is_enabled());
  EXPECT_TRUE(open.is_marked());
  root.bind(delegate, "copy", false);
  EXPECT_FALSE(copy.use_delegate().is_set());
}

TEST_F(ZarnMenuTree, AnErasedEntryIsHiddenOutsideAnUpdateShownDuringItAndGoneAfterSynchronize) {
  file.erase(file.begin()); // the first entry
  EXPECT_TRUE(root.was_modified());
  EXPECT_EQ(file.size(), 1u);
  EXPECT_EQ(identifiers_of(file), (std::vector<std::string>{"recent"}));
  EXPECT_EQ(file.find("open"), nullptr);
  EXPECT_EQ(root.find_recursive("open"), nullptr);
  EXPECT_EQ(file.find(open), file.end());

  root.begin_update();
  EXPECT_EQ(file.size(), 2u);
  MenuContainer::iterator it = file.begin();
  EXPECT_EQ(&*it, &open);
  EXPECT_TRUE(it.was_removed());
  ++it;
  EXPECT_EQ(&*it, &recent);
  EXPECT_FALSE(it.was_removed());
  root.end_update();

  root.synchronize();
  root.begin_update();
  EXPECT_EQ(identifiers_of(file), (std::vector<std::string>{"recent"}));
  root.end_update();
  EXPECT_FALSE(root.was_modified());
}

TEST_F(ZarnMenuTree, ClearHidesEveryEntryAndInsertedEntriesShowAsAddedUntilSynchronize) {
  edit.clear();
  EXPECT_TRUE(edit.empty());
  MenuItem &paste = add_item(edit, "paste");
  EXPECT_EQ(identifiers_of(edit), (std::vector<std::string>{"paste"}));
  root.begin_update();
  std::vector<std::pair<bool, bool>> states;
  for (MenuContainer::iterator it = edit.begin(); it != edit.end(); ++it) {
    states.emplace_back(it.was_added(), it.was_removed());
  }
  root.end_update();
  EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));
  root.synchronize();
  root.begin_update();
  EXPECT_FALSE(edit.begin().was_added());
  EXPECT_EQ(&*edit.begin(), &paste);
  EXPECT_EQ(edit.size(), 1u);
  root.end_update();
}

TEST_F(ZarnMenuTree, SeparatorAndQuitAtTheEndAppendASeparatorThenTheQuitItem) {
  MenuItem &quit = file.insert_menu_separator_and_quit(file.end());
  ASSERT_EQ(file.size(), 4u);
  MenuContainer::iterator it = file.begin();
  ++it;
  ++it;
  EXPECT_NE(dynamic_cast<MenuSeparator *>(&*it), nullptr);
  ++it;
  EXPECT_EQ(&*it, &quit);
  EXPECT_TRUE(quit.is_quit());
  EXPECT_EQ(quit.get_parent(), &file);
  ++it;
  EXPECT_EQ(it, file.end());
}

TEST_F(ZarnMenuTree, ItemsAreFoundByStandardIdentifierAndByKeystrokeButAnItemWithoutKeystrokeMatchesNoKey) {
  copy.set_std_id(MenuStdId_COPY);
  copy.set_keystroke(Key(KeyChar_C) + Key::Command);
  EXPECT_EQ(root.find_item_recursive(MenuStdId_COPY), &copy);
  EXPECT_EQ(root.find_item(MenuStdId_COPY), nullptr);
  EXPECT_EQ(edit.find_item(MenuStdId_COPY), &copy);
  // A key read from the keyboard carries both its place and its letter.
  EXPECT_EQ(root.find_item_recursive(keyboard_ctrl_key('C')), &copy);
  EXPECT_EQ(root.find_item_recursive(Key(KeyChar_C)), nullptr);
  EXPECT_EQ(root.find_item_recursive(Key::None), nullptr);
  EXPECT_EQ(root.find_item_recursive(Key(KeyCode_UNKNOWN)), nullptr);
}

TEST_F(ZarnMenuTree, EnableRecursiveReachesEveryItemBelowButNotTheContainerNorSeparators) {
  file.insert_menu_separator(file.end());
  file.enable(false);
  root.synchronize();
  file.enable_recursive(false);
  EXPECT_FALSE(open.is_enabled());
  EXPECT_FALSE(recent.is_enabled());
  EXPECT_FALSE(last.is_enabled());
  EXPECT_FALSE(deep.is_enabled());
  file.enable_recursive(true);
  EXPECT_FALSE(file.is_enabled());
  EXPECT_TRUE(deep.is_enabled());
}

TEST_F(ZarnMenuTree, SettlingReleasesAnErasedNodeNobodyElseShares) {
  struct Probe {
    int nbr = 0;
    void on(MenuEvent & /*event*/) { ++nbr; }
  };
  kiv::mem::SharedPtr<MenuBase> kept = edit.share(copy);
  ASSERT_EQ(kept.get(), &copy);
  edit.erase(edit.find(copy));
  root.synchronize();
  // Still alive through the share; no longer held by the tree.
  EXPECT_EQ(kept->get_identifier(), "copy");
  EXPECT_EQ(edit.share(copy).get(), nullptr);
}

// The links look their items up on the menu bar's own root.
class ZarnMenuTreeLink : public ::testing::Test {
protected:
  ZarnMenuTreeLink() : root(MenuBar::use_instance().use_root()) {
    MenuItem &edit = add_item(root, "edit");
    undo = &add_item(edit, "undo");
    undo->set_std_id(MenuStdId_UNDO);
    copy = &add_item(edit, "copy");
    copy->set_std_id(MenuStdId_COPY);
  }
  ~ZarnMenuTreeLink() override {
    root.clear();
    root.synchronize();
  }

  MenuRoot &root;
  MenuItem *undo = nullptr;
  MenuItem *copy = nullptr;
};

TEST_F(ZarnMenuTreeLink, ALinkToAStandardIdentifierNoItemCarriesLogsAndStaysUnbound) {
  undo->set_std_id(MenuStdId_NONE);
  Receiver receiver;
  MenuStdIdLink link;
  {
    kiv::test::LogCapture cap;
    link.bind<Receiver, &Receiver::on_undo>(receiver, MenuStdId_UNDO);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].text, "cannot find menu with std id 1");
    EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
  }
  EXPECT_EQ(link.get_std_id(), MenuStdId_NONE);
  EXPECT_FALSE(undo->use_std_id_delegate().is_set());
  kiv::test::LogCapture cap;
  link.unbind();
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(ZarnMenuTreeLink, ASecondBindToAnotherIdentifierReleasesTheFirstItemsStandardDelegate) {
  Receiver receiver;
  {
    MenuStdIdLink link;
    link.bind<Receiver, &Receiver::on_copy>(receiver, MenuStdId_COPY);
    EXPECT_EQ(link.get_std_id(), MenuStdId_COPY);
    EXPECT_TRUE(copy->use_std_id_delegate().is_set());
    MenuEvent event;
    copy->use_std_id_delegate().param_ref_signal(event);
    link.bind<Receiver, &Receiver::on_undo>(receiver, MenuStdId_UNDO);
    EXPECT_FALSE(copy->use_std_id_delegate().is_set());
    EXPECT_TRUE(undo->use_std_id_delegate().is_set());
    undo->use_std_id_delegate().param_ref_signal(event);
    EXPECT_FALSE(root.was_modified() && (copy->was_delegate_modified() || undo->was_delegate_modified()));
  }
  // The link's end gives the item back.
  EXPECT_FALSE(undo->use_std_id_delegate().is_set());
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"copy", "undo"}));
}

} // namespace
