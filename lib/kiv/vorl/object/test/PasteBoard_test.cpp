#include "kiv/vorl/object/PasteBoard.h"

#include "TestSchema.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

namespace kiv::vorl::test {
namespace {

// A document with two elements to copy; the paste board starts empty.
class PasteBoardTest : public ::testing::Test {
protected:
  PasteBoardTest() {
    PasteBoard::use_instance().clear();
    _first = &add(1.5, 10);
    _second = &add(2.5, 20);
    _doc.commit();
  }
  ~PasteBoardTest() override { PasteBoard::use_instance().clear(); }

  TestElem &add(double position, std::int64_t value) {
    Args args;
    args.push(position).push(value);
    return *_doc.use_root()._elem_coll.insert(args);
  }

  TestDocument _doc;
  TestElem *_first = nullptr;
  TestElem *_second = nullptr;
};

TEST_F(PasteBoardTest, MoldsAreKeptInCallOrder) {
  PasteBoard &board = PasteBoard::use_instance();
  EXPECT_TRUE(board.empty());
  ObjectMold &second = board.add(*_second);
  ObjectMold &first = _first->copy();
  EXPECT_FALSE(board.empty());
  std::vector<std::int64_t> refs;
  for (auto it = board.begin(); it != board.end(); ++it) {
    refs.push_back((*it)->get_ref());
  }
  EXPECT_EQ(refs, (std::vector<std::int64_t>{_second->get_ref(), _first->get_ref()}));
  EXPECT_EQ(&second, board.begin()->get());
  EXPECT_EQ(&first, std::next(board.begin())->get());
}

TEST_F(PasteBoardTest, ClearEmptiesTheBoard) {
  PasteBoard &board = PasteBoard::use_instance();
  _first->copy();
  _second->copy();
  board.clear();
  EXPECT_TRUE(board.empty());
  EXPECT_TRUE(board.begin() == board.end());
  board.clear();
  EXPECT_TRUE(board.empty());
}

TEST_F(PasteBoardTest, AMoldACallerHoldsSurvivesClearAndStillPastes) {
  PasteBoard &board = PasteBoard::use_instance();
  _first->copy();
  const kiv::mem::SharedPtr<ObjectMold> held = *board.begin();
  board.clear();
  ASSERT_TRUE(board.empty());
  EXPECT_EQ(held->get_ref(), _first->get_ref());
  TestElem &pasted = *_doc.use_root()._elem_coll.paste(*held);
  _doc.commit();
  EXPECT_NE(pasted.get_ref(), _first->get_ref());
  EXPECT_EQ(pasted._position, 1.5);
  EXPECT_EQ(pasted._value, 10);
  EXPECT_EQ(_doc.use_root()._elem_coll.size(), 3u);
}

} // namespace
} // namespace kiv::vorl::test
