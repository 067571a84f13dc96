#include "sperl/BackgroundItem.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/PicDataFactory.h"
#include "sperl/PicDataInterface.h"
#include "sperl/RenderingBufferInterface.h"
#include "sperl/SPTreeSplit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using sperl::Coord2D;
using sperl::Rect;

// A leaf that counts the notifications that reach it.
class Leaf : public sperl::BackgroundNodeInterface {
public:
  int _nbr_msgs = 0;
  std::function<void()> _on_msg;

protected:
  int do_send_message(sperl::MessageInterface &msg) override {
    if (dynamic_cast<sperl::Notify *>(&msg) == nullptr) {
      return 0;
    }
    ++_nbr_msgs;
    if (_on_msg) {
      _on_msg();
    }
    return 0;
  }
};

class Top : public sperl::MessageHandlerInterface {
public:
  std::vector<Rect> _zones;
  int send_message(sperl::MessageInterface &msg) override {
    if (auto *inv = dynamic_cast<sperl::Invalidate *>(&msg)) {
      _zones.push_back(inv->get_zone());
      return 0;
    }
    return -1;
  }
};

struct Column {
  sperl::BackgroundSplit split{sperl::SPTreeSplit::Type_VERTICAL};
  Leaf leaf[3];

  Column() {
    split.push_back(leaf[0], 112);
    split.push_back(leaf[1], 311);
    split.push_back(leaf[2], 108);
    split.set_area(Rect(0, 0, 640, 0));
    split.refresh_coord(Coord2D(0, 0));
  }
  std::vector<int> counts() const { return {leaf[0]._nbr_msgs, leaf[1]._nbr_msgs, leaf[2]._nbr_msgs}; }
};

TEST(SperlLayout, AColumnPlacesItsChildrenAndTakesTheirLength) {
  Column c;
  EXPECT_EQ(c.leaf[0].get_coord(), Coord2D(0, 0));
  EXPECT_EQ(c.leaf[1].get_coord(), Coord2D(0, 112));
  EXPECT_EQ(c.leaf[2].get_coord(), Coord2D(0, 423));
  EXPECT_EQ(c.split.get_area(), Rect(0, 0, 640, 531));
  EXPECT_EQ(c.split.get_total_offset_to(2), 423);
  EXPECT_EQ(c.leaf[1].get_father(), &c.split);
}

TEST(SperlLayout, PointsGoToTheSubdivisionUnderThem) {
  Column c;
  const std::pair<int, int> cases[] = {{111, 0}, {112, 1}, {600, 2}, {-5, 0}, {422, 1}, {423, 2}};
  for (const auto &[y, index] : cases) {
    EXPECT_EQ(c.split.get_subdiv_index_by_coord(Coord2D(5, y)), index) << y;
  }
}

TEST(SperlLayout, ATileReachesOnlyTheSubdivisionsItTouches) {
  Column c;
  sperl::Notify tile(Rect(0, 100, 128, 228), 1, 0.0);
  EXPECT_EQ(c.split.send_message(tile), 0);
  EXPECT_EQ(c.counts(), (std::vector<int>{1, 1, 0}));
  // A corner on a boundary reaches the next subdivision too.
  sperl::Notify on_boundary(Rect(0, 0, 10, 112), 1, 0.0);
  c.split.send_message(on_boundary);
  EXPECT_EQ(c.counts(), (std::vector<int>{2, 2, 0}));
}

TEST(SperlLayout, ASplitWithoutSubdivisionsForwardsNothing) {
  sperl::BackgroundSplit empty(sperl::SPTreeSplit::Type_HORIZONTAL);
  sperl::Notify msg(Rect(0, 0, 10, 10), 1, 0.0);
  EXPECT_EQ(empty.send_message(msg), 0);
  EXPECT_EQ(empty.get_subdiv_index_by_coord(Coord2D(3, 3)), 0);
}

TEST(SperlLayout, ARowLaysOutAlongX) {
  sperl::CtrlGroupSplit row(sperl::SPTreeSplit::Type_HORIZONTAL);
  Leaf a;
  Leaf b;
  row.set_area(Rect(0, 0, 0, 50));
  row.push_back(a, 30);
  row.push_back(b, 40);
  row.refresh_coord(Coord2D(10, 20));
  EXPECT_EQ(b.get_coord(), Coord2D(40, 20));
  EXPECT_EQ(row.get_area(), Rect(10, 20, 80, 50));
}

TEST(SperlLayout, AddingChangingAndErasingShowAndHideChildren) {
  Column c;
  sperl::ShowObject show(Rect::whole_area(), true);
  c.split.send_message(show);
  EXPECT_TRUE(c.leaf[0].is_shown());
  Leaf panel;
  EXPECT_EQ(c.split.change(panel, 311, 1), 0);
  EXPECT_FALSE(c.leaf[1].is_shown());
  EXPECT_EQ(c.leaf[1].get_father(), nullptr);
  EXPECT_TRUE(panel.is_shown());
  EXPECT_EQ(panel.get_coord(), Coord2D(0, 112));
  EXPECT_EQ(c.split.erase(0), 0);
  EXPECT_FALSE(c.leaf[0].is_shown());
  EXPECT_EQ(panel.get_coord(), Coord2D(0, 0));
  EXPECT_EQ(c.split.erase(7), -1);
  EXPECT_EQ(c.split.change(panel, 1, -1), -1);
  EXPECT_EQ(c.split.insert(panel, 1, 9), -1);
}

TEST(SperlLayout, AChildChangingTheListStopsTheDispatch) {
  Column c;
  Leaf extra;
  c.leaf[0]._on_msg = [&] { c.split.push_back(extra, 5); };
  sperl::Notify all(Rect(0, 0, 10, 600), 1, 0.0);
  c.split.send_message(all);
  EXPECT_EQ(c.counts(), (std::vector<int>{1, 0, 0}));
}

TEST(SperlLayout, UpMessagesClimbToTheTopAndOrphansAnswerMinusOne) {
  Column c;
  Top top;
  c.split.set_father(&top);
  sperl::Invalidate inv(1, 2, 3, 4);
  EXPECT_EQ(c.leaf[2].send_message(inv), 0);
  EXPECT_EQ(top._zones, (std::vector<Rect>{Rect(1, 2, 3, 4)}));
  Leaf orphan;
  EXPECT_EQ(orphan.send_message(inv), -1);
}

class Buffer : public sperl::RenderingBufferInterface {
public:
  Buffer() : sperl::RenderingBufferInterface(Coord2D(4, 4)), _pixels(4 * 4 * 4, 0) {}
  std::uint8_t *get_data_ptr() override { return _pixels.data(); }
  void blit(const Coord2D &, const Coord2D &) override {}
  std::vector<std::uint8_t> _pixels;
};

TEST(SperlLayout, ABackgroundItemDrawsItsPictureAtItsPlace) {
  // A 2 x 2 opaque 32-bit picture of pixels 1, 2, 3, 4.
  std::vector<std::uint8_t> bytes(36 + 16, 0);
  const std::int32_t header[9] = {-1, 36, 0, 24, 2, 2, 0, 36, 36};
  std::memcpy(bytes.data(), header, sizeof(header));
  for (int i = 0; i < 4; ++i) {
    bytes[36 + i * 4] = static_cast<std::uint8_t>(i + 1);
  }
  std::unique_ptr<sperl::PicDataInterface> data(sperl::PicDataFactory::create_from_bytes(bytes.data(), bytes.size()));
  ASSERT_NE(data, nullptr);
  sperl::Picture pic;
  pic.set_data(*data);

  sperl::BackgroundSplit row(sperl::SPTreeSplit::Type_HORIZONTAL);
  Leaf spacer;
  sperl::BackgroundItem item;
  item.set_picture(pic);
  row.push_back(spacer, 1);
  row.push_back(item, 2);
  row.refresh_coord(Coord2D(0, 1));
  Buffer buf;
  sperl::Redraw redraw(Rect(0, 0, 4, 4), buf);
  row.send_message(redraw);
  // The picture's first pixel lands at (1, 1) of the tile.
  EXPECT_EQ(buf._pixels[(1 * 4 + 1) * 4], 1);
  EXPECT_EQ(buf._pixels[(1 * 4 + 2) * 4], 2);
  EXPECT_EQ(buf._pixels[(2 * 4 + 1) * 4], 3);
  EXPECT_EQ(buf._pixels[0], 0);

  Top top;
  row.set_father(&top);
  item.invalidate();
  EXPECT_EQ(top._zones, (std::vector<Rect>{Rect(1, 1, 3, 3)}));
}

} // namespace
