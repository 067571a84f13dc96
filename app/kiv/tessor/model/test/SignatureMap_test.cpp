// The signature map: entries on bar lines with shadow bars, and its two
// walkers, beat by beat and on the zoom's grid.

#include "ModelTestKit.h"

#include "kiv/tessor/model/SigMap.h"
#include "kiv/tessor/model/SignatureMap.h"
#include "kiv/tessor/model/SignatureMapParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

struct Sig {
  double pos;
  std::int64_t num;
  std::int64_t den;
};

struct MapDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  SignatureMap map;

  explicit MapDoc(const std::vector<Sig> &sigs) {
    client.session([&](Root &root) {
      for (const Sig &s : sigs) {
        root.ext_add_signature(s.pos, s.num, s.den);
      }
    });
    map.set(client.use_root()._signature_coll);
  }

  // (position, numerator, denominator, bar, shadow) of each entry.
  std::vector<std::tuple<double, std::int64_t, std::int64_t, std::int64_t, bool>> entries() const {
    std::vector<std::tuple<double, std::int64_t, std::int64_t, std::int64_t, bool>> out;
    for (const auto &[pos, info] : map.use_info_map()) {
      out.emplace_back(pos, info._numerator, info._denominator, info._bar_num, info._shadow_flag);
    }
    return out;
  }
};

using Entries = std::vector<std::tuple<double, std::int64_t, std::int64_t, std::int64_t, bool>>;

TEST(SignatureMap, EveryEntryStartsOnABarLine) {
  const struct {
    const char *name;
    std::vector<Sig> sigs;
    Entries expected;
  } cases[] = {
      {"one", {{0.0, 4, 4}}, {{0.0, 4, 4, 0, false}}},
      {"late 3/4", {{0.0, 4, 4}, {10.0, 3, 4}}, {{0.0, 4, 4, 0, false}, {8.0, 2, 4, 2, true}, {10.0, 3, 4, 3, false}}},
      {"one beat in", {{0.0, 4, 4}, {5.0, 3, 4}}, {{0.0, 4, 4, 0, false}, {4.0, 1, 4, 1, true}, {5.0, 3, 4, 2, false}}},
      {"1.5 beats in", {{0.0, 4, 4}, {5.5, 3, 4}}, {{0.0, 4, 4, 0, false}, {4.0, 3, 8, 1, true}, {5.5, 3, 4, 2, false}}},
      {"on a bar line", {{0.0, 3, 4}, {6.0, 6, 8}}, {{0.0, 3, 4, 0, false}, {6.0, 6, 8, 2, false}}},
  };
  for (const auto &c : cases) {
    MapDoc doc(c.sigs);
    EXPECT_EQ(doc.entries(), c.expected) << c.name;
  }
}

TEST(SignatureMap, ARemainderThatIsNoDyadicFractionStopsAt1024thsRounded) {
  // A third of a beat: 85.33 1024th notes make 85.
  MapDoc third({{0.0, 4, 4}, {4.0 + 1.0 / 3.0, 4, 4}});
  const SignatureMap::Info &shadow = third.map.use_info_map().at(4.0);
  EXPECT_EQ(shadow._denominator, 1024);
  EXPECT_EQ(shadow._numerator, 85);
  EXPECT_TRUE(shadow._shadow_flag);
  // A sliver rounds to nothing, yet a bar has at least one note.
  MapDoc sliver({{0.0, 4, 4}, {4.0 + 1e-9, 4, 4}});
  EXPECT_EQ(sliver.map.use_info_map().at(4.0)._numerator, 1);
  EXPECT_EQ(sliver.map.use_info_map().at(4.0)._denominator, 1024);
}

TEST(SignatureMap, APeersSignatureOutsideTheLimitsIsLeftOut) {
  MapDoc doc({{0.0, 4, 4}, {8.0, 3, 4}, {16.0, 5, 4}});
  doc.client.session([&](Root &root) {
    for (Signature &sig : root._signature_coll) {
      if (sig.get_position() == 8.0) {
        sig._numerator = 0; // as a peer might write it
      }
      if (sig.get_position() == 16.0) {
        sig._denominator = 3;
      }
    }
  });
  doc.map.set(doc.client.use_root()._signature_coll);
  EXPECT_EQ(doc.entries(), (Entries{{0.0, 4, 4, 0, false}}));
}

TEST(SignatureMap, ASignatureRemovedByTheCurrentChangeTakesNoPart) {
  MapDoc doc({{0.0, 4, 4}, {10.0, 3, 4}});
  std::vector<Entries> seen;
  kiv::vorl::test::FunctionObserver observer;
  observer._on_changed = [&](kiv::vorl::Object &root) {
    const auto &sigs = dynamic_cast<Root &>(root)._signature_coll;
    bool removing = false;
    for (const Signature &sig : sigs) {
      removing = removing || sig.was_restored();
    }
    if (removing) {
      SignatureMap map;
      map.set(sigs);
      Entries out;
      for (const auto &[pos, info] : map.use_info_map()) {
        out.emplace_back(pos, info._numerator, info._denominator, info._bar_num, info._shadow_flag);
      }
      seen.push_back(out);
    }
  };
  doc.client.bind(observer);
  doc.client.session([](Root &root) {
    for (auto it = root._signature_coll.begin(); it != root._signature_coll.end(); ++it) {
      if (it->get_position() == 10.0) {
        root._signature_coll.erase(it);
        break;
      }
    }
  });
  static kiv::vorl::test::FunctionObserver idle;
  doc.client.bind(idle);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), (Entries{{0.0, 4, 4, 0, false}}));
}

TEST(SignatureMap, TheParserStartsOnTheLastBeatBeforeThePosition) {
  MapDoc doc({{0.0, 4, 4}});
  SignatureMapParser parser(doc.map);
  double pos = 2.5;
  parser.start(pos);
  EXPECT_EQ(pos, 2.0);
  EXPECT_EQ(parser.get_display_bar_nbr(), 1);
  EXPECT_EQ(parser.get_display_bar_beat_phase(), 3);
  EXPECT_EQ(parser.get_bar_beat_phase(), 2);
  EXPECT_EQ(parser.get_advance(), 1.0);
  parser.advance(pos + parser.get_advance());
  parser.advance(pos + 2 * parser.get_advance());
  EXPECT_EQ(parser.get_display_bar_nbr(), 2);
  EXPECT_EQ(parser.get_display_bar_beat_phase(), 1);

  SignatureMapParser at_zero(doc.map);
  double zero = -3.0;
  at_zero.start(zero);
  EXPECT_EQ(zero, 0.0);
}

TEST(SignatureMap, TheParserTakesEachEntrysBeatAndCountsEveryBar) {
  // Bars of 4/4 to 8, a shadow 2/4 bar at 8, then 6/8 from 10.
  MapDoc doc({{0.0, 4, 4}, {10.0, 6, 8}});
  SignatureMapParser parser(doc.map);
  double pos = 0.0;
  parser.start(pos);
  std::vector<std::pair<int, int>> bars_beats;
  bars_beats.emplace_back(parser.get_display_bar_nbr(), parser.get_display_bar_beat_phase());
  while (pos < 11.0) {
    pos += parser.get_advance();
    parser.advance(pos);
    bars_beats.emplace_back(parser.get_display_bar_nbr(), parser.get_display_bar_beat_phase());
  }
  EXPECT_EQ(parser.get_numerator(), 6);
  EXPECT_EQ(parser.get_denominator(), 8);
  EXPECT_EQ(parser.get_advance(), 0.5);
  // A start at 0 changes nothing, so the first bar is counted from the
  // next bar line: 0..7 two 4/4 bars, 8 and 9 the shadow bar, 10, 10.5
  // and 11 the 6/8 bar.
  EXPECT_EQ(bars_beats, (std::vector<std::pair<int, int>>{
                            {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
                            {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}}));
}

TEST(SignatureMap, TheGridWalkStopsExactlyAtAChangeAndStartsItsBarThere) {
  MapDoc doc({{0.0, 4, 4}, {10.0, 3, 4}});
  SigMap walker(doc.map, 1.0f, 5.0); // steps of two bars
  EXPECT_EQ(walker.init(0.0, 20.0), 0.0);
  EXPECT_EQ(walker.next(), 8.0);
  EXPECT_EQ(walker.get_sig_bar(), 2);
  EXPECT_EQ(walker.next(), 10.0) << "the step of 8 would pass the change";
  EXPECT_EQ(walker.get_sig_bar(), 3);
  EXPECT_EQ(walker.get_sig_beat(), 0);
  EXPECT_EQ(walker.get_sig_rem(), 0);
  EXPECT_EQ(walker.get_sig_num(), 3);
  EXPECT_EQ(walker.get_sig_denom(), 4);
  while (!walker.is_end()) {
    walker.next();
  }
  EXPECT_GT(walker.next(), 20.0);
}

} // namespace
