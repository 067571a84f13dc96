#include "sperl/FontInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/TreeView.h"
#include "ControlTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using sperl::AlphaRGB;
using sperl::Coord2D;
using sperl::Rect;
using sperl::TreeViewNode;
using sperl::test::ControlWindow;
using sperl::test::MemBuffer;
using sperl::test::SolidPicture;
using NodePtr = basic::SharedPtr<TreeViewNode>;

NodePtr node(const char *text) {
  NodePtr n(new TreeViewNode);
  n->set_text(text);
  return n;
}

NodePtr add(const NodePtr &parent, const char *text) {
  NodePtr child = node(text);
  parent->use_child_list().push_back(child);
  return child;
}

// Writes what the view tells, e.g. "click 3 b", "fold 1 a expand".
class Journal : public sperl::TreeViewListenerInterface {
public:
  std::vector<std::string> _log;

protected:
  void do_click_on_line(TreeViewNode &n, long index, const sperl::MouseClick &) override {
    _log.push_back("click " + std::to_string(index) + " " + n.get_text());
  }
  void do_toggle_folding_pre(TreeViewNode &n, long index, const sperl::MouseClick &, bool will_expand) override {
    _log.push_back("fold " + std::to_string(index) + " " + n.get_text() + (will_expand ? " expand" : " fold") +
                   (n.is_expanded() ? " (was expanded)" : " (was folded)"));
  }
  int do_key_pressed(sperl::KeyPressed &) override {
    _log.push_back("key");
    return 7;
  }
};

// A view of 10 lines of 12 pixels, indent 10, in the window's group.
class SperlControlTreeView : public ::testing::Test {
protected:
  SperlControlTreeView() {
    _view.set_listener(&_journal);
    _view.attach_to_group(_window._group);
    _view.set_size(Coord2D(100, 120));
    _view.set_open_pic(_folded._pic, _expanded._pic, 10);
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> ret;
    for (long i = 0; i < _view.get_list_len(); ++i) {
      ret.push_back(_view.use_node_from_list_pos(i)->get_text());
    }
    return ret;
  }

  ControlWindow _window;
  Journal _journal;
  SolidPicture _folded{10, 12, AlphaRGB{0, 0, 255, 255}};
  SolidPicture _expanded{10, 12, AlphaRGB{0, 255, 0, 255}};
  sperl::TreeView _view;
};

TEST_F(SperlControlTreeView, AShrunkListMovesTheViewBackToTheLastFullPage) {
  NodePtr root = node("root");
  root->expand(true);
  for (int i = 0; i < 39; ++i) {
    add(root, "leaf");
  }
  _view.set_tree(root);
  ASSERT_EQ(_view.get_page_len(), 10);
  _view.set_view_pos(25);
  EXPECT_EQ(_view.get_view_pos(), 25);
  root->use_child_list().resize(29);
  _view.update_tree();
  EXPECT_EQ(_view.get_list_len(), 30);
  EXPECT_EQ(_view.get_view_pos(), 20);
  _view.set_view_pos(-4);
  EXPECT_EQ(_view.get_view_pos(), 0);
  _view.set_view_pos(99);
  EXPECT_EQ(_view.get_view_pos(), 20);
  EXPECT_EQ(_view.use_scrollbar().get_slider_pos(), 20.0);
}

TEST_F(SperlControlTreeView, ANullRootShowsOneRedLine) {
  _view.set_tree(NodePtr());
  ASSERT_EQ(_view.get_list_len(), 1);
  EXPECT_EQ(_view.use_node_from_list_pos(0)->get_text(), "*** invalid root directory ***");
  EXPECT_EQ(_view.use_node_from_list_pos(0)->get_color(), 0xFF0000);
  const sperl::TreeViewIntCtrlLine &line = _view.use_list_ctrl().use_line(0);
  EXPECT_TRUE(line.is_set());
  EXPECT_EQ(line.use_text_frame().get_text(), "*** invalid root directory ***");
  EXPECT_EQ(line.use_text_frame().get_font_color(), 0xFF0000u);
  EXPECT_FALSE(_view.use_list_ctrl().use_line(1).is_set());
  EXPECT_EQ(_view.use_node_from_list_pos(1), nullptr);
}

TEST_F(SperlControlTreeView, ExpandingInsertsTheChildrenOneLevelDeeperAndTheRootHasNoFoldBox) {
  NodePtr root = node("root");
  NodePtr a = add(root, "a");
  add(a, "a1");
  add(a, "a2");
  add(root, "b");
  root->expand(true);
  _view.set_tree(root);
  EXPECT_EQ(lines(), (std::vector<std::string>{"root", "a", "b"}));
  EXPECT_FALSE(_view.use_list_ctrl().use_line(0).has_fold_box());
  EXPECT_TRUE(_view.use_list_ctrl().use_line(1).has_fold_box());
  EXPECT_FALSE(_view.use_list_ctrl().use_line(2).has_fold_box());
  a->expand(true);
  _view.update_tree();
  EXPECT_EQ(lines(), (std::vector<std::string>{"root", "a", "a1", "a2", "b"}));
  EXPECT_EQ(_view.use_list_ctrl().use_line(2).get_text_x(), 20);
}

TEST_F(SperlControlTreeView, FlatModeListsTheLeavesAtLevelZeroWhateverTheFolding) {
  NodePtr root = node("root");
  NodePtr a = add(root, "a");
  add(a, "a1");
  add(root, "b");
  _view.set_flat_mode(true);
  _view.set_tree(root);
  EXPECT_EQ(lines(), (std::vector<std::string>{"a1", "b"}));
  EXPECT_EQ(_view.use_list_ctrl().use_line(0).get_text_x(), 0);
  a->expand_rec(true);
  _view.refresh_display(true);
  EXPECT_EQ(lines(), (std::vector<std::string>{"a1", "b"}));
}

TEST_F(SperlControlTreeView, ClickingLeftOfTheTextTogglesFoldingAndTellsTheListenerFirst) {
  NodePtr root = node("root");
  NodePtr a = add(root, "a");
  add(a, "a1");
  root->expand(true);
  _view.set_tree(root);
  // Line 1 ("a", level 1): its text starts at x = 10.
  sperl::test::press(_view.use_list_ctrl(), 5, 15);
  EXPECT_EQ(_journal._log, std::vector<std::string>{"fold 1 a expand (was folded)"});
  EXPECT_EQ(lines(), (std::vector<std::string>{"root", "a", "a1"}));
  _journal._log.clear();
  sperl::test::release(_view.use_list_ctrl(), 5, 15);
  EXPECT_TRUE(_journal._log.empty());
  sperl::test::press(_view.use_list_ctrl(), 50, 27);
  sperl::test::release(_view.use_list_ctrl(), 50, 27);
  EXPECT_EQ(_journal._log, (std::vector<std::string>{"click 2 a1", "click 2 a1"}));
  _journal._log.clear();
  // Below the last item, below the last line, above the first.
  for (int y : {40, 130, -5}) {
    sperl::test::press(_view.use_list_ctrl(), 50, y);
  }
  EXPECT_TRUE(_journal._log.empty());
  sperl::KeyPressed key(Rect::whole_area(), 'x', sperl::KeyboardMessage::Scan_NONE);
  EXPECT_EQ(_view.key_pressed(key), 7);
}

TEST_F(SperlControlTreeView, TheWheelAndTheScrollBarMoveTheView) {
  NodePtr root = node("root");
  root->expand(true);
  for (int i = 0; i < 29; ++i) {
    add(root, "leaf");
  }
  _view.set_tree(root);
  sperl::MouseWheelMove down(Rect::whole_area(), Coord2D(5, 5), 0.f, -3.f, 0);
  _view.use_list_ctrl().send_message(down);
  EXPECT_EQ(_view.get_view_pos(), 3);
  _view.use_scrollbar().send_custom_event(4, nullptr);
  EXPECT_EQ(_view.get_view_pos(), 12);
  _view.use_scrollbar().send_custom_event(4, nullptr);
  EXPECT_EQ(_view.get_view_pos(), 20);
  _view.set_unit_len(5);
  _view.use_scrollbar().send_custom_event(1, nullptr);
  EXPECT_EQ(_view.get_view_pos(), 15);
}

TEST_F(SperlControlTreeView, ALineSpacingBelowOneIsRefused) {
  std::vector<std::uint8_t> bytes = sperl::test::unicolor_apic(2, 2, {255, 255, 0, 255});
  std::unique_ptr<sperl::FontInterface> font(sperl::FontFactory::create_from_bytes(bytes.data(), bytes.size()));
  ASSERT_NE(font, nullptr);
  _view.set_text_info(*font, 0, 0x0000FF);
  EXPECT_EQ(_view.use_list_ctrl().get_line_spacing(), 12);
  _view.set_text_info(*font, -3, 0x0000FF);
  EXPECT_EQ(_view.get_page_len(), 10);
  _view.set_text_info(*font, 24, 0x0000FF);
  EXPECT_EQ(_view.get_page_len(), 5);
}

TEST_F(SperlControlTreeView, SelectedLinesGetTheSelectionBandAndFoldedOnesTheirBox) {
  NodePtr root = node("root");
  NodePtr a = add(root, "a");
  add(a, "a1");
  root->expand(true);
  a->select(true);
  _view.set_tree(root);
  std::vector<std::uint8_t> bytes = sperl::test::unicolor_apic(2, 2, {0, 0, 0, 255});
  std::unique_ptr<sperl::FontInterface> font(sperl::FontFactory::create_from_bytes(bytes.data(), bytes.size()));
  _view.set_text_info(*font, 12, 0xFFFFFF);
  MemBuffer buf(128, 128, AlphaRGB{9, 9, 9, 9});
  sperl::Redraw redraw(Rect(0, 0, 128, 128), buf);
  _window._group.send_message(redraw);
  EXPECT_TRUE(sperl::test::same(buf.at(50, 5), AlphaRGB{9, 9, 9, 9})) << "root not selected";
  EXPECT_TRUE(sperl::test::same(buf.at(50, 15), AlphaRGB{255, 255, 255, 255})) << "selection band";
  EXPECT_TRUE(sperl::test::same(buf.at(15, 15), AlphaRGB{0, 0, 255, 255})) << "folded box at the text origin";
}

TEST_F(SperlControlTreeView, TheViewPutsItsControlsIntoItsGroupAndTakesThemOutWhenGone) {
  EXPECT_EQ(_window._group.get_nbr_controls(), 2);
  {
    sperl::TreeView other;
    other.attach_to_group(_window._group);
    EXPECT_EQ(_window._group.get_nbr_controls(), 4);
  }
  EXPECT_EQ(_window._group.get_nbr_controls(), 2);
  _view.remove_from_group();
  EXPECT_EQ(_window._group.get_nbr_controls(), 0);
}

} // namespace
