// Tempo and signature changes: limits, the texts of the control bar, the
// tempo drag and their undo steps.

#include "ModelTestKit.h"

#include "kiv/tessor/model/Signature.h"
#include "kiv/tessor/model/Tempo.h"
#include "kiv/vorl/object/Args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

struct TimeDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Tempo *tempo = nullptr;
  Signature *signature = nullptr;

  TimeDoc() {
    client.session([&](Root &root) {
      static_cast<void>(root.ext_add_client_data());
      kiv::vorl::Args tempo_args;
      tempo_args.push(0.0).push(120.0);
      tempo = &*root._tempo_coll.insert(tempo_args);
      kiv::vorl::Args sig_args;
      sig_args.push(0.0).push(std::int64_t(4)).push(std::int64_t(4));
      signature = &*root._signature_coll.insert(sig_args);
    });
  }

  // A mark in the undo history: the label of the step undo would take.
  std::string label() {
    std::string text = "<none>";
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

TEST(TempoSignature, TempoIsKeptWithin30And999WithoutRounding) {
  const struct {
    double bpm;
    double stored;
  } cases[] = {{29.5, 30.0}, {30.0, 30.0}, {999.0, 999.0}, {999.01, 999.0}, {123.456, 123.456},
               {-5.0, 30.0}, {std::numeric_limits<double>::infinity(), 999.0}};
  for (const auto &c : cases) {
    TimeDoc doc;
    doc.client.input([&](Root &) { doc.tempo->tx_set_tempo(c.bpm); });
    EXPECT_EQ(doc.tempo->get_tempo(), c.stored) << c.bpm;
    EXPECT_EQ(doc.label(), "Change Tempo") << c.bpm;
  }
}

TEST(TempoSignature, ANaNTempoChangesNothingAndRecordsNoStep) {
  TimeDoc doc;
  const std::string before = doc.label();
  doc.client.input([&](Root &) { doc.tempo->tx_set_tempo(std::numeric_limits<double>::quiet_NaN()); });
  EXPECT_EQ(doc.tempo->get_tempo(), 120.0);
  EXPECT_EQ(doc.label(), before);
  doc.client.session([&](Root &) { doc.tempo->ext_set_tempo(std::numeric_limits<double>::quiet_NaN()); });
  EXPECT_EQ(doc.tempo->get_tempo(), 120.0);
  EXPECT_FALSE(doc.tempo->tx_set_tempo(std::string("nan")));
  EXPECT_EQ(doc.tempo->get_tempo(), 120.0);
}

TEST(TempoSignature, TempoTextsAreNumbersThenClamped) {
  const struct {
    const char *text;
    bool ok;
    double stored;
  } cases[] = {{"12", true, 30.0}, {"5000", true, 999.0}, {"140.5", true, 140.5}, {" 90", true, 90.0},
               {"abc", false, 120.0}, {"", false, 120.0}, {"-", false, 120.0}};
  for (const auto &c : cases) {
    TimeDoc doc;
    const std::string before = doc.label();
    bool ok = !c.ok;
    doc.client.input([&](Root &) { ok = doc.tempo->tx_set_tempo(std::string(c.text)); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(doc.tempo->get_tempo(), c.stored) << c.text;
    EXPECT_EQ(doc.label(), c.ok ? std::string("Change Tempo") : before) << c.text;
  }
}

TEST(TempoSignature, ATempoDragIsOneStepLabelledOnlyWhenItChangedTheTempo) {
  TimeDoc doc;
  doc.client.input([&](Root &) {
    ASSERT_TRUE(doc.tempo->start_session());
    EXPECT_FALSE(doc.tempo->start_session());
    doc.tempo->session_change_tempo(100.0);
    doc.tempo->session_change_tempo(1000.0);
    doc.tempo->commit_session();
  });
  EXPECT_EQ(doc.tempo->get_tempo(), 999.0);
  EXPECT_EQ(doc.label(), "Change Tempo");

  TimeDoc idle;
  idle.client.input([&](Root &) {
    ASSERT_TRUE(idle.tempo->start_session());
    idle.tempo->commit_session();
  });
  // Nothing changed: no step says it changed the tempo.
  EXPECT_NE(idle.label(), "Change Tempo");

  TimeDoc reverted;
  reverted.client.input([&](Root &) {
    ASSERT_TRUE(reverted.tempo->start_session());
    reverted.tempo->session_change_tempo(60.0);
    reverted.tempo->revert_session();
  });
  EXPECT_EQ(reverted.tempo->get_tempo(), 120.0);
}

TEST(TempoSignature, SignatureTextsSplitAtTheFirstSeparatorOrBetweenTwoDigits) {
  const struct {
    const char *text;
    bool ok;
    std::int64_t num;
    std::int64_t den;
  } cases[] = {
      {"7/8", true, 7, 8},      {"7:8", true, 7, 8},     {"7 8", true, 7, 8},   {"78", true, 7, 8},
      {"64/16", true, 64, 16},  {"5/4 swing", true, 5, 4}, {"3/4/8", true, 3, 4}, {"12/ 8", true, 12, 8},
      {"7/", false, 4, 4},      {"/8", false, 4, 4},     {"0/4", false, 4, 4},  {"65/4", false, 4, 4},
      {"4/3", false, 4, 4},     {" 4/4", false, 4, 4},   {"4/0", false, 4, 4},  {"-4/4", false, 4, 4},
      {"44x", false, 4, 4},     {"x/4", false, 4, 4},    {"", false, 4, 4},     {"99999999999999999999/4", false, 4, 4},
  };
  for (const auto &c : cases) {
    TimeDoc doc;
    const std::string before = doc.label();
    bool ok = !c.ok;
    doc.client.input([&](Root &) { ok = doc.signature->tx_set_signature(std::string(c.text)); });
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(doc.signature->get_numerator(), c.num) << c.text;
    EXPECT_EQ(doc.signature->get_denominator(), c.den) << c.text;
    EXPECT_EQ(doc.label(), c.ok ? std::string("Change Signature") : before) << c.text;
  }
}

TEST(TempoSignature, NumericSignaturesKeepTheTextsLimits) {
  TimeDoc doc;
  doc.client.input([&](Root &) { doc.signature->tx_set_signature(7, 8); });
  EXPECT_EQ(doc.signature->get_numerator(), 7);
  EXPECT_EQ(doc.signature->get_bar_quarter(), 3.5);
  EXPECT_EQ(doc.label(), "Change Signature");
  const std::string before = doc.label();
  for (const auto &[num, den] : {std::pair<std::int64_t, std::int64_t>{0, 4}, {4, 0}, {65, 4}, {4, 3}, {-1, 4}}) {
    doc.client.input([&](Root &) { doc.signature->tx_set_signature(num, den); });
    doc.client.session([&](Root &) { doc.signature->ext_set_signature(num, den); });
    EXPECT_EQ(doc.signature->get_numerator(), 7) << num << "/" << den;
    EXPECT_EQ(doc.signature->get_denominator(), 8) << num << "/" << den;
  }
  doc.client.session([&](Root &) { doc.signature->ext_set_signature(6, 8); });
  EXPECT_EQ(doc.signature->get_bar_quarter(), 3.0);
}

TEST(TempoSignature, ChangesAreUndoneAndRunNotInsideAnotherSession) {
  TimeDoc doc;
  doc.client.input([&](Root &) { doc.tempo->tx_set_tempo(90.0); });
  doc.client.session([&](Root &) { doc.tempo->tx_set_tempo(60.0); });
  EXPECT_EQ(doc.tempo->get_tempo(), 90.0);
  std::string annotation;
  std::string selection;
  doc.client.input([&](Root &root) { EXPECT_EQ(root.undo(annotation, selection), 0); });
  EXPECT_EQ(annotation, "Change Tempo");
  EXPECT_EQ(doc.tempo->get_tempo(), 120.0);
}

} // namespace

namespace {

TEST(TempoSignature, ChangeTestsTellTempoAndSignature) {
  TimeDoc doc;
  std::vector<std::pair<bool, bool>> seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &) {
    if (doc.tempo->is_invalid() || doc.signature->is_invalid()) {
      seen.emplace_back(doc.tempo->tempo_changed(), doc.signature->signature_changed());
    }
  };
  doc.client.bind(observer);
  doc.client.input([&](Root &) { doc.tempo->tx_set_tempo(100.0); });
  doc.client.input([&](Root &) { doc.signature->tx_set_signature(3, 4); });
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

} // namespace
