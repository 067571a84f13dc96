// Pattern classes: curves by target, default curves, records across
// plug-ins, duration, erasing groups and the instances that show a class.

#include "ModelTestKit.h"

#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/tessor/model/Track.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::lurn::ParamPoint;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;
using kiv::vorl::Args;

// Plug-ins A and B on one rack, a keyboard class on each.
struct ClassDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Plugin *plugin_a = nullptr;
  Plugin *plugin_b = nullptr;
  PatternClassKbd *class_a = nullptr;
  PatternClassKbd *class_b = nullptr;

  ClassDoc() {
    client.session([&](Root &root) {
      root.ext_add_client_data();
      Args none;
      Rack &rack = *root._rack_arr.insert(root._rack_arr.end(), none);
      plugin_a = &add_plugin(rack, "A#Synth");
      plugin_b = &add_plugin(rack, "B#Synth");
      class_a = &dynamic_cast<PatternClassKbd &>(*plugin_a->ext_add_pattern_class());
      class_b = &dynamic_cast<PatternClassKbd &>(*plugin_b->ext_add_pattern_class());
    });
  }

  static Plugin &add_plugin(Rack &rack, const std::string &identifier) {
    Args args;
    args.push(std::string("P")).push(identifier);
    return *rack._plugin_arr.insert(rack._plugin_arr.end(), args);
  }

  std::vector<const AutomationCurve *> curves(const PatternClass &pattern_class) const {
    std::vector<const AutomationCurve *> found;
    for (const TemporalEventGroup &group : pattern_class.use_temporal_event_group_coll()) {
      if (const auto *curve = dynamic_cast<const AutomationCurve *>(&group)) {
        found.push_back(curve);
      }
    }
    return found;
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

TEST(PatternClassCurves, TheDefaultCurveIsMadeOnceWithTheCurrentValueAtZero) {
  ClassDoc doc;
  // The dry/wet amount: a parameter every plug-in has.
  doc.client.session([&](Root &) { doc.plugin_a->ext_set_param(PluginScope_DRYWET, 1, 0.625); });
  const TemporalEventGroup *first = nullptr;
  doc.client.input([&](Root &) { first = &*doc.class_a->tx_add_default_curve(PluginScope_DRYWET, 1); });
  EXPECT_EQ(doc.label(), "Add Automation Curve");
  doc.client.session([&](Root &) { doc.plugin_a->ext_set_param(PluginScope_DRYWET, 1, 0.125); });
  const TemporalEventGroup *second = nullptr;
  doc.client.input([&](Root &) { second = &*doc.class_a->tx_add_default_curve(PluginScope_DRYWET, 1); });
  EXPECT_EQ(first, second);
  const auto curves = doc.curves(*doc.class_a);
  ASSERT_EQ(curves.size(), 1U);
  const AutomationCurve &curve = *curves.front();
  EXPECT_EQ(curve.get_dsp_identifier(), "A#Synth");
  EXPECT_EQ(curve.get_plugin_scope(), PluginScope_DRYWET);
  EXPECT_EQ(curve.get_param_index(), 1);
  ASSERT_EQ(curve.use_temporal_event_coll().size(), 1U);
  const auto &point = dynamic_cast<const AutomationPoint &>(curve.use_temporal_event_coll().front());
  EXPECT_EQ(point.get_position(), 0.0);
  EXPECT_EQ(point.get_value(), 0.625);
  EXPECT_EQ(point.get_type(), ParamPoint::Type_CURVE);
}

TEST(PatternClassCurves, ARecordOfAnExistingTargetAddsItsPoints) {
  ClassDoc doc;
  AutomationCurve::RawData raw;
  raw._dsp_identifier = "A#Synth";
  raw._plugin_scope = PluginScope_DRYWET;
  raw._param_index = 1;
  raw._point_list.emplace_back(1.0, 0.5, ParamPoint::Type_CURVE);
  doc.client.input([&](Root &) { doc.class_a->tx_add_automation_curve(raw); });
  EXPECT_EQ(doc.label(), "Add Automation Curve");
  raw._point_list.front()._position = 3.0;
  doc.client.session([&](Root &) { doc.class_a->ext_add_automation_curve(raw); });
  const auto curves = doc.curves(*doc.class_a);
  ASSERT_EQ(curves.size(), 1U);
  EXPECT_EQ(curves.front()->use_temporal_event_coll().size(), 2U);
  EXPECT_NE(doc.class_a->find("A#Synth", PluginScope_DRYWET, 1), doc.class_a->use_temporal_event_group_coll().end());
  EXPECT_EQ(doc.class_a->find("A#Synth", PluginScope_MAIN, 1), doc.class_a->use_temporal_event_group_coll().end());
  EXPECT_EQ(doc.class_a->find("B#Synth", PluginScope_DRYWET, 1), doc.class_a->use_temporal_event_group_coll().end());
}

TEST(PatternClassRawData, AnotherPluginsRecordIsRecreatedUnderThisPluginsIdentifier) {
  ClassDoc doc;
  doc.client.session([&](Root &) {
    doc.class_b->ext_set_name("Riff");
    doc.class_b->ext_use_automation_curve(PluginScope_MAIN, 4).ext_add_point(2.0, 0.25, ParamPoint::Type_BREAK);
    doc.class_b->ext_use_automation_curve(PluginScope_DRYWET, 1).ext_add_point(1.0, 0.75, ParamPoint::Type_CURVE);
  });
  const PatternClass::RawData raw(*doc.class_b);
  ASSERT_EQ(raw._automation_curve_list.size(), 2U);

  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  PatternClass::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._name, "Riff");
  ASSERT_EQ(back._automation_curve_list.size(), 2U);

  doc.client.session([&](Root &) { static_cast<PatternClass &>(*doc.class_a).ext_set(back); });
  EXPECT_EQ(doc.class_a->get_name(), "Riff");
  const auto curves = doc.curves(*doc.class_a);
  ASSERT_EQ(curves.size(), 2U);
  for (const AutomationCurve *curve : curves) {
    EXPECT_EQ(curve->get_dsp_identifier(), "A#Synth");
    EXPECT_EQ(curve->use_temporal_event_coll().size(), 1U);
  }
}

TEST(PatternClassRawData, AShortStreamKeepsTheCurvesReadAndAHugeCountAllocatesNothing) {
  PatternClass::RawData raw;
  raw._name = "N";
  raw._automation_curve_list.emplace_back();
  raw._automation_curve_list.back()._dsp_identifier = "id";
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  raw.write(out);
  bytes[4 + 1 + 3] = 0x7F; // count 0x7F000001 behind the name "N"
  PatternClass::RawData back;
  kiv::util::BinaryStreamInput in(bytes);
  EXPECT_EQ(back.read(in), 0);
  EXPECT_EQ(back._name, "N");
  ASSERT_EQ(back._automation_curve_list.size(), 1U);
  EXPECT_EQ(back._automation_curve_list.front()._dsp_identifier, "id");
}

TEST(PatternClassDuration, IsTheGreatestGroupDuration) {
  ClassDoc doc;
  EXPECT_EQ(doc.class_a->get_duration(), 0.0);
  doc.client.session([&](Root &) { doc.class_a->ext_add_note(2.0, 2.0, 60, 0.5); });
  EXPECT_EQ(doc.class_a->get_duration(), 4.0);
  doc.client.session([&](Root &) {
    doc.class_a->ext_use_automation_curve(PluginScope_MAIN, 0).ext_add_point(6.0, 0.5, ParamPoint::Type_CURVE);
  });
  EXPECT_EQ(doc.class_a->get_duration(), 6.0);
}

TEST(PatternClassErase, ACurveIsRemoveAutomationCurveANoteGroupHasNoLabel) {
  ClassDoc doc;
  doc.client.session([&](Root &) {
    doc.class_a->ext_add_note(0.0, 1.0, 60, 0.5);
    doc.class_a->ext_add_default_curve(PluginScope_MAIN, 0);
  });
  doc.client.input([&](Root &) { doc.class_a->tx_erase(doc.class_a->find("A#Synth", PluginScope_MAIN, 0)); });
  EXPECT_EQ(doc.label(), "Remove Automation Curve");
  EXPECT_TRUE(doc.curves(*doc.class_a).empty());
  doc.client.input([&](Root &) {
    auto &groups = doc.class_a->use_temporal_event_group_coll();
    doc.class_a->tx_erase(groups.find([](const TemporalEventGroup &group) {
      return dynamic_cast<const TemporalEventGroupKbdNote *>(&group) != nullptr;
    }));
  });
  EXPECT_EQ(doc.label(), "");
  EXPECT_TRUE(doc.class_a->use_temporal_event_group_coll().empty());
}

TEST(PatternClassEdits, RenamingIsOneStepAndNothingHappensInsideAnotherSession) {
  ClassDoc doc;
  doc.client.input([&](Root &) { doc.class_a->tx_set_name("Verse"); });
  EXPECT_EQ(doc.class_a->get_name(), "Verse");
  EXPECT_EQ(doc.label(), "Change Pattern Class Name");
  doc.client.session([&](Root &) {
    doc.class_a->tx_set_name("Chorus");
    EXPECT_EQ(doc.class_a->tx_add_default_curve(PluginScope_MAIN, 0), doc.class_a->use_temporal_event_group_coll().end());
  });
  EXPECT_EQ(doc.class_a->get_name(), "Verse");
  EXPECT_TRUE(doc.curves(*doc.class_a).empty());
}

TEST(PatternClassInstances, CountsAndCollectsTheInstancesOnEveryTrack) {
  ClassDoc doc;
  doc.client.session([&](Root &) {
    Track &one = *doc.plugin_a->ext_insert_track(3.0, false);
    Track &two = *doc.plugin_a->ext_insert_track(3.0, false);
    one.ext_add_pattern_instance(*doc.class_a, 0.0, 4.0, 0.0, 0.0);
    one.ext_add_pattern_instance(*doc.class_a, 8.0, 4.0, 0.0, 0.0);
    two.ext_add_pattern_instance(*doc.class_a, 0.0, 4.0, 0.0, 0.0);
  });
  EXPECT_EQ(doc.class_a->get_pattern_instance_ref_cnt(), 3U);
  std::list<PatternInstance *> instances;
  doc.class_a->collect_pattern_instance(instances);
  EXPECT_EQ(instances.size(), 3U);
  EXPECT_EQ(doc.class_b->get_pattern_instance_ref_cnt(), 0U);
}

TEST(PatternClassCurrentEvent, TheLastGroupsFirstPointMustBeAPoint) {
  ClassDoc doc;
  doc.client.session([&](Root &) { doc.class_a->ext_add_note(0.0, 1.0, 60, 0.5); });
  // Only the note group: the last group's first event is a note.
  bool raised = false;
  doc.client.session([&](Root &) {
    try {
      doc.class_a->ext_update_current_event();
    } catch (const std::bad_cast &) {
      raised = true;
    }
  });
  EXPECT_TRUE(raised);
}

TEST(PatternClassCurrentEvent, ANewestCurvesFirstPointBecomesThePluginsCurrentEvent) {
  ClassDoc doc;
  doc.client.session([&](Root &) {
    doc.class_a->ext_add_note(0.0, 1.0, 60, 0.5);
    doc.class_a->ext_add_default_curve(PluginScope_MAIN, 1);
  });
  doc.client.input([&](Root &) { doc.class_a->tx_update_current_event(); });
  const auto &curve = dynamic_cast<const AutomationCurve &>(*doc.class_a->find("A#Synth", PluginScope_MAIN, 1));
  EXPECT_EQ(doc.plugin_a->get_current_event_ptr(), &curve.use_temporal_event_coll().front());
}

} // namespace
