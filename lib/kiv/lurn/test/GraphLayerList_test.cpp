#include "kiv/lurn/AudioProcOrderSimple.h"
#include "kiv/lurn/GraphLayerList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kiv::lurn::AudioProcOrderSimple;
using kiv::lurn::GraphLayerList;

std::vector<int> layer_of(const GraphLayerList &gl, int layer) {
  std::vector<int> out;
  for (int p = 0; p < gl.get_layer_size(layer); ++p) {
    out.push_back(gl.get_index_at(layer, p));
  }
  return out;
}

// Every node in a layer is found where its location says.
void expect_consistent(const GraphLayerList &gl) {
  for (int l = 0; l < gl.get_nbr_layers(); ++l) {
    for (int p = 0; p < gl.get_layer_size(l); ++p) {
      int fl = -1;
      int fp = -1;
      ASSERT_TRUE(gl.find_index_location(fl, fp, gl.get_index_at(l, p)));
      EXPECT_EQ(fl, l);
      EXPECT_EQ(fp, p);
    }
  }
}

TEST(GraphLayerList, AddingPlacesTheNodeAtTheEndOfItsLayer) {
  GraphLayerList gl;
  EXPECT_TRUE(gl.add_index(0, 4));
  EXPECT_TRUE(gl.add_index(0, 1));
  EXPECT_TRUE(gl.add_index(1, 7));
  EXPECT_EQ(gl.get_nbr_layers(), 2);
  EXPECT_EQ(layer_of(gl, 0), (std::vector<int>{4, 1}));
  EXPECT_EQ(layer_of(gl, 1), (std::vector<int>{7}));
  int l = -1;
  int p = -1;
  ASSERT_TRUE(gl.find_index_location(l, p, 1));
  EXPECT_EQ(l, 0);
  EXPECT_EQ(p, 1);
  expect_consistent(gl);
}

TEST(GraphLayerList, AddingANodeToItsOwnLayerChangesNothing) {
  GraphLayerList gl;
  gl.add_index(0, 2);
  gl.add_index(0, 3);
  EXPECT_FALSE(gl.add_index(0, 2));
  EXPECT_EQ(layer_of(gl, 0), (std::vector<int>{2, 3}));
}

TEST(GraphLayerList, UnknownNodesHaveNoLocation) {
  GraphLayerList gl;
  int l = 5;
  int p = 5;
  EXPECT_FALSE(gl.find_index_location(l, p, 10));
  EXPECT_EQ(l, -1);
  EXPECT_EQ(p, -1);
  gl.add_index(0, 3);
  // Covered by the location list but in no layer.
  EXPECT_FALSE(gl.find_index_location(l, p, 1));
  EXPECT_EQ(l, -1);
  EXPECT_FALSE(gl.remove_index(1));
  EXPECT_FALSE(gl.remove_index(99));
}

TEST(GraphLayerList, MovingDeeperCreatesEmptyLayersThatGoWithTheLastNode) {
  GraphLayerList gl;
  gl.add_index(0, 0);
  gl.add_index(0, 1);
  gl.add_index(1, 2);
  // A move answers false: the node was already in a layer.
  EXPECT_FALSE(gl.add_index(3, 0));
  ASSERT_EQ(gl.get_nbr_layers(), 4);
  EXPECT_EQ(gl.get_layer_size(2), 0);
  EXPECT_EQ(layer_of(gl, 3), (std::vector<int>{0}));
  EXPECT_EQ(layer_of(gl, 0), (std::vector<int>{1}));
  expect_consistent(gl);

  EXPECT_TRUE(gl.remove_index(0));
  EXPECT_EQ(gl.get_nbr_layers(), 2);
  int l = 0;
  int p = 0;
  EXPECT_FALSE(gl.find_index_location(l, p, 0));
}

TEST(GraphLayerList, EmptyLayersInTheMiddleStay) {
  GraphLayerList gl;
  gl.add_index(0, 0);
  gl.add_index(1, 1);
  gl.add_index(2, 2);
  gl.remove_index(1);
  ASSERT_EQ(gl.get_nbr_layers(), 3);
  EXPECT_EQ(gl.get_layer_size(1), 0);
}

TEST(GraphLayerList, RemovingTheFirstOfThreePutsTheLastInItsPlace) {
  GraphLayerList gl;
  gl.add_index(0, 5);
  gl.add_index(0, 6);
  gl.add_index(0, 7);
  gl.remove_index_at(0, 0);
  EXPECT_EQ(layer_of(gl, 0), (std::vector<int>{7, 6}));
  expect_consistent(gl);
}

TEST(GraphLayerList, ClearForgetsEveryNode) {
  GraphLayerList gl;
  gl.add_index(1, 3);
  gl.clear();
  EXPECT_EQ(gl.get_nbr_layers(), 0);
  int l = 0;
  int p = 0;
  EXPECT_FALSE(gl.find_index_location(l, p, 3));
  EXPECT_TRUE(gl.add_index(0, 3));
}

TEST(AudioProcOrderSimple, WalksTheLayersInOrder) {
  GraphLayerList gl;
  gl.add_index(1, 0);
  gl.add_index(0, 3);
  gl.add_index(0, 1);
  gl.add_index(2, 2);
  AudioProcOrderSimple order;
  order.build(gl);
  std::vector<int> seen;
  while (order.has_more_elements()) {
    seen.push_back(order.get_next_index());
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 0, 2}));

  // A copy keeps the cursor; start rewinds it.
  AudioProcOrderSimple copy = order;
  EXPECT_FALSE(copy.has_more_elements());
  copy.start();
  ASSERT_TRUE(copy.has_more_elements());
  EXPECT_EQ(copy.get_next_index(), 3);
}

TEST(AudioProcOrderSimple, AnEmptyListGivesAnEmptyOrder) {
  GraphLayerList gl;
  AudioProcOrderSimple order;
  order.build(gl);
  EXPECT_FALSE(order.has_more_elements());
  order.start();
  EXPECT_FALSE(order.has_more_elements());
}

} // namespace
