// Snapping of the local user's client data: fixed and adaptive steps at the
// detailed level, the signature grid at the normal level, bad input.

#include "ModelTestKit.h"

#include "kiv/tessor/model/SigMap.h"
#include "kiv/tessor/model/SignatureMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

// A replica with the local user's client data at one level of detail.
struct SnapDoc {
  RecordingSlot slot;
  ModelClient client{slot};

  explicit SnapDoc(ViewMetrics::Lod lod) {
    client.session([lod](Root &root) {
      root.ext_add_client_data();
      root.use_self_client_data()->_view_sequence_info._metrics._lod = lod;
    });
  }
  ClientData &cd() { return *client.use_root().use_self_client_data(); }
  void edit(const std::function<void(ClientData &)> &change) {
    client.session([&](Root &root) { change(*root.use_self_client_data()); });
  }
};

TEST(SnapDetailed, AFixedQuarterStepFloorsRoundsAndCeils) {
  SnapDoc doc(ViewMetrics::Lod_DETAILED);
  doc.edit([](ClientData &cd) { cd._snap_adaptative_flag = false; });
  EXPECT_EQ(doc.cd().snap_floor(1.3), 1.25);
  EXPECT_EQ(doc.cd().snap_round(1.3), 1.25);
  EXPECT_EQ(doc.cd().snap_round(1.375), 1.5);
  EXPECT_EQ(doc.cd().snap_ceil(1.3), 1.5);
  EXPECT_EQ(doc.cd().snap_ceil(1.5), 1.5);
  EXPECT_EQ(doc.cd().snap(1.3, static_cast<ClientData::SnapType>(9)), 1.3);
}

TEST(SnapAdaptive, TheStepSpansThirtyOrFourteenPixels) {
  SnapDoc doc(ViewMetrics::Lod_DETAILED);
  doc.edit([](ClientData &cd) {
    cd._view_sequence_info._metrics._metrics_detailed._x_scale = 100.0;
    cd._view_sequence_info._metrics._metrics_normal._x_scale = 100.0;
  });
  EXPECT_EQ(doc.cd().get_adaptative_snap_time(ViewMetrics::Lod_DETAILED), 0.25);
  EXPECT_EQ(doc.cd().get_adaptative_snap_time(ViewMetrics::Lod_NORMAL), 0.5);
  doc.edit([](ClientData &cd) { cd._view_sequence_info._metrics._metrics_normal._x_scale = 10.0; });
  EXPECT_EQ(doc.cd().get_adaptative_snap_time(ViewMetrics::Lod_NORMAL), 4.0);
  doc.edit([](ClientData &cd) { cd._view_sequence_info._metrics._metrics_normal._x_scale = 0.0; });
  EXPECT_EQ(doc.cd().get_adaptative_snap_time(ViewMetrics::Lod_NORMAL), 1e-6);
  EXPECT_EQ(doc.cd().get_snap_time(ViewMetrics::Lod_DETAILED), 0.25);
  doc.edit([](ClientData &cd) { cd._snap_adaptative_flag = false; });
  EXPECT_EQ(doc.cd().get_snap_time(ViewMetrics::Lod_DETAILED), 0.25);
}

TEST(SnapNormal, SnapsOnTheSignatureGrid) {
  SnapDoc doc(ViewMetrics::Lod_NORMAL);
  // 30 pixels per beat: one grid line per beat of 4/4.
  doc.client.session([](Root &root) { root.ext_add_signature(0.0, 4, 4); });
  ClientData &cd = doc.cd();
  EXPECT_EQ(cd.snap_floor(2.0), 2.0);
  EXPECT_EQ(cd.snap_round(2.0), 2.0);
  EXPECT_EQ(cd.snap_ceil(2.0), 3.0);
  EXPECT_EQ(cd.snap_floor(2.4), 2.0);
  EXPECT_EQ(cd.snap_round(2.4), 2.0);
  EXPECT_EQ(cd.snap_round(2.5), 3.0);
  EXPECT_EQ(cd.snap_ceil(2.4), 3.0);
  EXPECT_EQ(cd.snap_floor(-1.5), 0.0);
  EXPECT_EQ(cd.snap_ceil(-1.5), 1.0);
}

TEST(SnapNormal, WithoutUsableSignaturesTheGridIsFourFour) {
  SnapDoc doc(ViewMetrics::Lod_NORMAL);
  doc.edit([](ClientData &cd) { cd._view_sequence_info._metrics._metrics_normal._x_scale = 1.0; });
  // 1 pixel per beat: the grid steps by bars of 4/4, doubled to 32 beats.
  EXPECT_EQ(doc.cd().snap_floor(40.0), 32.0);
  doc.client.session([](Root &root) {
    root.ext_add_signature(0.0, 3, 0);
    root.ext_add_signature(0.0, -3, 4);
  });
  EXPECT_EQ(doc.cd().snap_floor(40.0), 32.0);
  EXPECT_EQ(doc.cd().snap_ceil(40.0), 64.0);
}

TEST(SnapBadInput, NotANumberInfinityOrPastTheWalkComeBackUnchanged) {
  for (ViewMetrics::Lod lod : {ViewMetrics::Lod_NORMAL, ViewMetrics::Lod_DETAILED}) {
    SnapDoc doc(lod);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(doc.cd().snap_round(nan)));
    EXPECT_EQ(doc.cd().snap_floor(INFINITY), INFINITY);
    EXPECT_EQ(doc.cd().snap_ceil(2e8), 2e8);
    EXPECT_TRUE(std::isnan(doc.cd().get_adjacent_snap(nan, 2)) || lod == ViewMetrics::Lod_DETAILED);
  }
}

TEST(SnapBadInput, AFixedStepNotAboveZeroLeavesThePosition) {
  SnapDoc doc(ViewMetrics::Lod_DETAILED);
  for (double step : {0.0, -0.5}) {
    doc.edit([step](ClientData &cd) {
      cd._snap_adaptative_flag = false;
      cd._snap_time = step;
    });
    EXPECT_EQ(doc.cd().snap_floor(1.3), 1.3);
    EXPECT_EQ(doc.cd().snap_ceil(1.3), 1.3);
  }
}

TEST(SnapAdjacent, MovesByStepsAtTheDetailedLevel) {
  SnapDoc doc(ViewMetrics::Lod_DETAILED);
  doc.edit([](ClientData &cd) { cd._snap_adaptative_flag = false; });
  EXPECT_EQ(doc.cd().get_adjacent_snap(2.1, 0), 2.1);
  EXPECT_DOUBLE_EQ(doc.cd().get_adjacent_snap(2.1, -3), 1.35);
  EXPECT_EQ(doc.cd().get_adjacent_snap(2.1, std::numeric_limits<int>::min()), 2.1);
}

TEST(SnapAdjacent, MovesToTheNextGridLineAtTheNormalLevel) {
  SnapDoc doc(ViewMetrics::Lod_NORMAL);
  // 10 pixels per beat: steps of 4 beats, grid of whole bars.
  doc.edit([](ClientData &cd) { cd._view_sequence_info._metrics._metrics_normal._x_scale = 10.0; });
  EXPECT_EQ(doc.cd().get_adjacent_snap(4.0, 1), 5.0);
  EXPECT_EQ(doc.cd().get_adjacent_snap(4.0, -1), 3.0);
}

TEST(SnapSignatureMap, AChangeInsideABarAddsAShadowBar) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_signature(0.0, 4, 4);
    root.ext_add_signature(10.0, 3, 4);
  });
  SignatureMap map;
  map.set(client.use_root()._signature_coll);
  const auto &info = map.use_info_map();
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info.at(0.0)._bar_num, 0);
  EXPECT_FALSE(info.at(0.0)._shadow_flag);
  EXPECT_EQ(info.at(8.0)._numerator, 2);
  EXPECT_EQ(info.at(8.0)._denominator, 4);
  EXPECT_EQ(info.at(8.0)._bar_num, 2);
  EXPECT_TRUE(info.at(8.0)._shadow_flag);
  EXPECT_EQ(info.at(10.0)._numerator, 3);
  EXPECT_EQ(info.at(10.0)._bar_num, 3);
}

TEST(SnapSignatureMap, AShadowOfOneAndAHalfBeatsIsThreeEighths) {
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_signature(0.0, 4, 4);
    root.ext_add_signature(5.5, 3, 4);
  });
  SignatureMap map;
  map.set(client.use_root()._signature_coll);
  const auto &shadow = map.use_info_map().at(4.0);
  EXPECT_EQ(shadow._numerator, 3);
  EXPECT_EQ(shadow._denominator, 8);
}

TEST(SnapSigMap, ChoosesItsStepFromTheSpacingAndStopsAtChanges) {
  SignatureMap map;
  map.set_default();
  {
    SigMap walker(map, 100.0f, 20.0); // 0.2 beats
    walker.init(0.0, 100.0);
    EXPECT_EQ(walker.next(), 0.25);
  }
  {
    SigMap walker(map, 10.0f, 6.0); // 0.6 beats
    walker.init(0.0, 100.0);
    EXPECT_EQ(walker.next(), 1.0);
  }
  {
    SigMap walker(map, 1.0f, 5.0); // 5 beats
    walker.init(0.0, 100.0);
    EXPECT_EQ(walker.next(), 8.0);
  }
  RecordingSlot slot;
  ModelClient client(slot);
  client.session([](Root &root) {
    root.ext_add_signature(0.0, 4, 4);
    root.ext_add_signature(6.0, 3, 4);
  });
  SignatureMap changes;
  changes.set(client.use_root()._signature_coll);
  SigMap walker(changes, 1.0f, 5.0);
  walker.init(0.0, 100.0);
  EXPECT_EQ(walker.next(), 4.0) << "the shadow bar at 4";
  EXPECT_EQ(walker.next(), 6.0);
  EXPECT_EQ(walker.get_sig_beat(), 0);
  EXPECT_EQ(walker.get_sig_rem(), 0);
}

} // namespace
