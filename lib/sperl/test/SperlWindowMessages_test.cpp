#include "sperl/MessageHandlerInterface.h"
#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/RenderingBufferInterface.h"

#include <gtest/gtest.h>

namespace {

class NullHandler : public sperl::MessageHandlerInterface {
public:
  int send_message(sperl::MessageInterface &) override { return 0; }
};

TEST(SperlWindowMessages, AReleaseWithATargetAloneHasNoNewPosition) {
  NullHandler target;
  sperl::MouseRelease alone(target);
  EXPECT_FALSE(alone.has_new_pos());
  EXPECT_EQ(alone.get_new_pos(), sperl::Coord2D(0, 0));
  sperl::MouseRelease moved(target, sperl::Coord2D(5, 6));
  EXPECT_TRUE(moved.has_new_pos());
  EXPECT_EQ(moved.get_new_pos(), sperl::Coord2D(5, 6));
  EXPECT_EQ(&moved.get_target(), &target);
}

TEST(SperlWindowMessages, ALeftReleaseWithTheRightButtonHeldCarriesState2) {
  sperl::MouseClick click(sperl::Rect(3, 4, 3, 4), sperl::Coord2D(3, 4), sperl::MouseMessage::MouseState_RIGHT,
                          sperl::MouseMessage::AltKeys_NONE, 0);
  sperl::MessageInterface &msg = click;
  EXPECT_NE(dynamic_cast<sperl::MouseMessage *>(&msg), nullptr);
  EXPECT_NE(dynamic_cast<sperl::MessageDown *>(&msg), nullptr);
  EXPECT_EQ(dynamic_cast<sperl::MessageUp *>(&msg), nullptr);
  EXPECT_EQ(dynamic_cast<sperl::GraphicMessage *>(&msg), nullptr);
  EXPECT_EQ(click.get_state(), 2);
  EXPECT_EQ(click.get_dest_rect(), sperl::Rect(3, 4, 3, 4));
}

TEST(SperlWindowMessages, InvalidateTakesAZoneInEveryForm) {
  EXPECT_EQ(sperl::Invalidate().get_zone(), sperl::Rect());
  EXPECT_EQ(sperl::Invalidate(1, 2, 3, 4).get_zone(), sperl::Rect(1, 2, 3, 4));
  EXPECT_EQ(sperl::Invalidate(sperl::Coord2D(1, 2), sperl::Coord2D(3, 4)).get_zone(), sperl::Rect(1, 2, 3, 4));
  sperl::Invalidate inv(sperl::Rect(1, 2, 3, 4));
  inv.set_zone(sperl::Rect(5, 6, 7, 8));
  EXPECT_EQ(inv.get_zone(), sperl::Rect(5, 6, 7, 8));
  sperl::MessageInterface &msg = inv;
  EXPECT_NE(dynamic_cast<sperl::MessageUp *>(&msg), nullptr);
  EXPECT_NE(dynamic_cast<sperl::GraphicMessage *>(&msg), nullptr);
}

TEST(SperlWindowMessages, NotifyAndTheWholeAreaMessagesUseTheirRectangles) {
  EXPECT_EQ(sperl::Notify(7, 1.5).get_dest_rect(), sperl::Rect());
  const sperl::Notify with_rect(sperl::Rect(1, 1, 2, 2), 7, 1.5);
  EXPECT_EQ(with_rect.get_dest_rect(), sperl::Rect(1, 1, 2, 2));
  EXPECT_EQ(with_rect.get_id(), 7);
  EXPECT_DOUBLE_EQ(with_rect.get_time_stamp(), 1.5);
  EXPECT_EQ(sperl::Disconnecting().get_dest_rect(), sperl::Rect(-32000, -32000, 32000, 32000));
  const sperl::ShowObject show(sperl::Rect::whole_area(), true);
  EXPECT_TRUE(show.is_shown());
  const sperl::TextInputFinished finished("abc", false);
  EXPECT_EQ(finished.get_text(), "abc");
  EXPECT_FALSE(finished.is_validated());
  EXPECT_EQ(finished.get_dest_rect(), sperl::Rect());
}

TEST(SperlWindowMessages, AWheelMoveKeepsItsNotches) {
  const sperl::MouseWheelMove wheel(sperl::Rect(1, 1, 1, 1), sperl::Coord2D(1, 1), 0.f, -1.f,
                                    sperl::MouseMessage::AltKeys_SHIFT);
  EXPECT_FLOAT_EQ(wheel.get_delta_y(), -1.f);
  EXPECT_EQ(wheel.get_alt_keys(), 2);
}

} // namespace
