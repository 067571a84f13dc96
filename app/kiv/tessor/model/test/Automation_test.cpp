// Automation curves and points: duration, records, the parameter's
// description from the catalogue and the undoable edits.

#include "ModelTestKit.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/ParamInfo.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PluginInfo.h"
#include "kiv/tessor/model/Range.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::lurn::ParamPoint;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

// A keyboard pattern class of plug-in "X#Synth" with a curve of parameter
// `index` of its main scope. Catalogued parameters: 0 continuous over
// [0, 10], 1 discrete.
struct CurveDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  PatternClassKbd *pattern_class = nullptr;
  AutomationCurve *curve = nullptr;

  explicit CurveDoc(std::int64_t index = 0, bool catalogued = true) {
    if (catalogued) {
      PluginInfo info;
      info._dsp_identifier = "X#Synth";
      ParamInfo continuous;
      continuous._val_min = 0.0;
      continuous._val_max = 10.0;
      ParamInfo stepped;
      stepped._domain_val = kiv::smev::PluginDsp::ParamRange_DISCRETE;
      auto &globals = info._plugin_scope_arr[PluginScope_MAIN][kiv::smev::ParamScope_GLOBAL];
      globals.push_back(continuous);
      globals.push_back(stepped);
      client.use_root().add_new_available_plugin(info);
    }
    client.session([&](Root &root) {
      root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      Args args;
      args.push(std::string("P")).push(std::string("X#Synth"));
      Plugin &synth = *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
      pattern_class = &dynamic_cast<PatternClassKbd &>(*synth.ext_add_pattern_class());
      curve = &pattern_class->ext_use_automation_curve(PluginScope_MAIN, index);
    });
  }

  AutomationPoint &add(double position, double value, ParamPoint::Type type = ParamPoint::Type_CURVE) {
    AutomationPoint *point = nullptr;
    client.session(
        [&](Root &) { point = &dynamic_cast<AutomationPoint &>(*curve->ext_add_point(position, value, type)); });
    return *point;
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

TEST(AutomationCurveDuration, FollowsTheGreatestPointThroughAddAndRemove) {
  CurveDoc doc;
  EXPECT_EQ(doc.curve->get_duration(), 0.0);
  AutomationPoint &late = doc.add(4.0, 1.0);
  EXPECT_EQ(doc.curve->get_duration(), 4.0);
  doc.add(1.5, 2.0);
  EXPECT_EQ(doc.curve->get_duration(), 4.0);
  doc.client.session([&](Root &) { doc.curve->ext_erase(doc.curve->find(late)); });
  EXPECT_EQ(doc.curve->get_duration(), 1.5);
}

TEST(AutomationCurveOrder, PointsAtOnePositionGoByReference) {
  CurveDoc doc;
  AutomationPoint &a = doc.add(2.0, 1.0);
  AutomationPoint &b = doc.add(2.0, 3.0);
  std::vector<const TemporalEvent *> order;
  for (const TemporalEvent &event : doc.curve->use_temporal_event_coll()) {
    order.push_back(&event);
  }
  const bool a_first = a.get_ref() < b.get_ref();
  EXPECT_EQ(order, (std::vector<const TemporalEvent *>{a_first ? &a : &b, a_first ? &b : &a}));
}

TEST(AutomationCurveRawData, IsIdentifierScopeIndexCountAndSeventeenBytesPerPoint) {
  CurveDoc doc(1);
  doc.add(0.0, 1.0, ParamPoint::Type_BREAK);
  doc.add(1.0, 2.0, ParamPoint::Type_CURVE);
  doc.add(2.0, 3.0, ParamPoint::Type_CURVE);
  const AutomationCurve::RawData raw(*doc.curve);
  ASSERT_EQ(raw._point_list.size(), 3U);
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  const std::size_t n = std::string("X#Synth").size();
  EXPECT_EQ(bytes.size(), 4 + n + 1 + 8 + 4 + 3 * 17);
  EXPECT_EQ(bytes[4 + n], PluginScope_MAIN);
  EXPECT_EQ(bytes[4 + n + 8], 1) << "index 1, big-endian";

  AutomationCurve::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._dsp_identifier, "X#Synth");
  EXPECT_EQ(back._param_index, 1);
  ASSERT_EQ(back._point_list.size(), 3U);
  EXPECT_EQ(back._point_list.back()._position, 2.0);
  EXPECT_EQ(back._point_list.back()._value, 3.0);
  EXPECT_EQ(back._point_list.front()._type, ParamPoint::Type_BREAK);
  EXPECT_EQ(back._point_list.back()._type, ParamPoint::Type_CURVE);
}

TEST(AutomationCurveRawData, AHugeCountReadsOnlyThePointsThatAreThere) {
  AutomationCurve::RawData raw;
  raw._dsp_identifier = "id";
  raw._point_list.emplace_back(1.0, 0.5, ParamPoint::Type_CURVE);
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  // The count field follows identifier (4 + 2), scope (1) and index (8).
  bytes[4 + 2 + 1 + 8] = 0xFF;
  bytes.resize(bytes.size() - 3); // the point cut short as well
  AutomationCurve::RawData back;
  back._param_index = 42;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._dsp_identifier, "id");
  EXPECT_EQ(back._param_index, 0);
  EXPECT_TRUE(back._point_list.empty());

  AutomationPoint::RawData point(7.0, 8.0, ParamPoint::Type_CURVE);
  const std::uint8_t bad_type[] = {0x40, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x08, 0, 0, 0, 0, 0, 0, 9};
  kiv::util::BinaryStreamInput in_point(bad_type, sizeof bad_type);
  EXPECT_EQ(point.read(in_point), 0);
  EXPECT_EQ(point._position, 2.0);
  EXPECT_EQ(point._value, 3.0);
  EXPECT_EQ(point._type, ParamPoint::Type_CURVE) << "a type outside the enumeration keeps the old one";
}

TEST(AutomationCurveRawData, ApplyingAddsToThePointsThere) {
  CurveDoc doc;
  doc.add(0.5, 1.0);
  AutomationCurve::RawData raw;
  raw._point_list.emplace_back(3.0, 2.0, ParamPoint::Type_BREAK);
  raw._point_list.emplace_back(1.0, 4.0, ParamPoint::Type_CURVE);
  doc.client.session([&](Root &) { doc.curve->ext_set(raw); });
  std::vector<double> positions;
  for (const TemporalEvent &event : doc.curve->use_temporal_event_coll()) {
    positions.push_back(event.get_position());
  }
  EXPECT_EQ(positions, (std::vector<double>{0.5, 1.0, 3.0}));
  EXPECT_EQ(doc.curve->get_param_index(), 0) << "the target stays";
}

TEST(AutomationWithoutParamInfo, ConversionsAreTheIdentityAndNothingMayChange) {
  CurveDoc doc(0, false);
  AutomationPoint &point = doc.add(1.0, 0.25, ParamPoint::Type_BREAK);
  EXPECT_EQ(doc.curve->get_param_info_ptr(), nullptr);
  EXPECT_FALSE(doc.curve->is_continuous());
  EXPECT_EQ(doc.curve->pub_2_norm(7.5), 7.5);
  EXPECT_EQ(doc.curve->norm_2_pub(7.5), 7.5);
  doc.client.input([&](Root &) { point.tx_set_type(ParamPoint::Type_CURVE); });
  EXPECT_EQ(point.get_type(), ParamPoint::Type_BREAK);
  Range<double> range = Range<double>::unbounded();
  point.intersect_norm_value_delta_range(range);
  EXPECT_EQ(range._min, 0.0);
  EXPECT_EQ(range._max, 0.0);
}

TEST(AutomationWithParamInfo, TheCatalogueGivesConversionAndContinuity) {
  CurveDoc doc(0);
  const ParamInfo *info = doc.curve->get_param_info_ptr();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(doc.curve->get_param_info_ptr(), info) << "kept once found";
  EXPECT_TRUE(doc.curve->is_continuous());
  EXPECT_EQ(doc.curve->pub_2_norm(2.5), 0.25);
  EXPECT_EQ(doc.curve->norm_2_pub(0.5), 5.0);
  AutomationPoint &point = doc.add(1.0, 2.5);
  EXPECT_EQ(point.get_param_info_ptr(), info);
  Range<double> range = Range<double>::unbounded();
  point.intersect_norm_value_delta_range(range);
  EXPECT_EQ(range._min, -0.25);
  EXPECT_EQ(range._max, 0.75);
}

TEST(AutomationWithParamInfo, AnIndexOutsideTheParametersHasNone) {
  CurveDoc doc(5);
  EXPECT_EQ(doc.curve->get_param_info_ptr(), nullptr);
}

TEST(AutomationWithParamInfo, ASteppedParameterOnlyBreaksButARecordSetsAnyType) {
  CurveDoc doc(1);
  AutomationPoint &point = doc.add(1.0, 0.0, ParamPoint::Type_CURVE);
  EXPECT_EQ(point.get_type(), ParamPoint::Type_CURVE) << "records skip the continuity rule";
  doc.client.input([&](Root &) { point.tx_set_type(ParamPoint::Type_CURVE); });
  EXPECT_EQ(point.get_type(), ParamPoint::Type_BREAK);
  EXPECT_EQ(doc.label(), "Change Automation Point Type");
}

TEST(AutomationEdits, EachTransactionIsOneLabelledStep) {
  CurveDoc doc;
  TemporalEvent *added = nullptr;
  doc.client.input([&](Root &) { added = &*doc.curve->tx_add_point(2.0, 3.0, ParamPoint::Type_CURVE); });
  auto &point = dynamic_cast<AutomationPoint &>(*added);
  EXPECT_EQ(doc.label(), "Add Automation Point");
  EXPECT_EQ(point.get_position(), 2.0);
  EXPECT_EQ(point.get_value(), 3.0);
  EXPECT_TRUE(point.is_in_selection()) << "the new point replaces the selection";
  doc.client.input([&](Root &) { point.tx_set_value(42.0); });
  EXPECT_EQ(point.get_value(), 42.0) << "unclamped";
  EXPECT_EQ(doc.label(), "Change Automation Point Value");
}

TEST(AutomationEdits, NothingHappensWhileAnotherSessionIsOpen) {
  CurveDoc doc;
  AutomationPoint &point = doc.add(1.0, 1.0);
  doc.client.session([&](Root &) {
    EXPECT_EQ(doc.curve->tx_add_point(2.0, 3.0, ParamPoint::Type_CURVE), doc.curve->use_temporal_event_coll().end());
    point.tx_set_value(9.0);
  });
  EXPECT_EQ(point.get_value(), 1.0);
  EXPECT_EQ(doc.curve->use_temporal_event_coll().size(), 1U);
}

TEST(AutomationCurveKey, OrdersByIdentifierScopeThenIndex) {
  CurveDoc doc(1);
  const AutomationCurve::Key key(*doc.curve);
  EXPECT_EQ(key, AutomationCurve::Key("X#Synth", PluginScope_MAIN, 1));
  EXPECT_TRUE(AutomationCurve::Key("A", PluginScope_DRYWET, 9) < AutomationCurve::Key("B", PluginScope_MAIN, 0));
  EXPECT_TRUE(AutomationCurve::Key("A", PluginScope_MAIN, 9) < AutomationCurve::Key("A", PluginScope_DRYWET, 0));
  EXPECT_TRUE(AutomationCurve::Key("A", PluginScope_MAIN, 1) < AutomationCurve::Key("A", PluginScope_MAIN, 2));
  EXPECT_FALSE(key < key);
}

} // namespace
