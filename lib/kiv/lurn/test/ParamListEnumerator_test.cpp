#include "PatTestDoc.h"

#include "kiv/lurn/Err.h"
#include "kiv/lurn/ParamListEnumerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;
using kiv::smev::ParamScope_DATA_IN;
using kiv::smev::ParamScope_DATA_NOTE_IN;
using kiv::smev::ParamScope_GLOBAL;

using Entry = std::tuple<int, std::int32_t, bool>; // scope, element, note

template <class E>
std::vector<Entry> walk(E &&e) {
  std::vector<Entry> out;
  for (e.start(); e.is_rem_elt(); e.iterate()) {
    EXPECT_NE(e.use_list(), nullptr);
    out.emplace_back(static_cast<int>(e.get_scope()), e.get_element(), e.use_note() != nullptr);
  }
  EXPECT_EQ(e.use_list(), nullptr);
  return out;
}

TEST(ParamListEnumerator, PortsComeFirstThenTheNotes) {
  PatTestDoc t;
  ASSERT_EQ(t._client_x.set_duration(4.0), Err_OK);
  std::int32_t p1 = -1;
  std::int32_t p2 = -1;
  ASSERT_EQ(t._client_x.add_param_port(p1, ParamScope_DATA_IN, 3), Err_OK);
  ASSERT_EQ(t._client_x.add_param_port(p2, ParamScope_GLOBAL, 0), Err_OK);
  std::vector<std::int32_t> notes(3, -1);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    ASSERT_EQ(t._client_x.use_evt_track_note().add_note(notes[i], static_cast<double>(i), 1.0), Err_OK);
  }
  const std::vector<Entry> expected = {
      {ParamScope_DATA_IN, 3, false},         {ParamScope_GLOBAL, 0, false},
      {ParamScope_DATA_NOTE_IN, notes[0], true}, {ParamScope_DATA_NOTE_IN, notes[1], true},
      {ParamScope_DATA_NOTE_IN, notes[2], true},
  };
  auto &pat = dynamic_cast<DataPattern &>(t._x->use_safe_rw());
  EXPECT_EQ(walk(ParamListEnumerator(pat, false)), expected);
  EXPECT_EQ(walk(ParamListEnumeratorConst(pat, true)), expected);
  ParamListEnumerator e(pat, false);
  e.iterate();
  e.iterate();
  EXPECT_EQ(e.use_note()->get_id(), notes[0]);
  EXPECT_TRUE(e.check_invariant());
}

TEST(ParamListEnumerator, ThePublishedWalkIgnoresAnOpenTransaction) {
  PatTestDoc t;
  std::int32_t p1 = -1;
  ASSERT_EQ(t._client_x.add_param_port(p1, ParamScope_DATA_IN, 1), Err_OK);
  ASSERT_EQ(t._client_x.beg_transaction(), Err_OK);
  std::int32_t note_id = -1;
  ASSERT_EQ(t._client_x.use_evt_track_note().add_note(note_id, 0.0, 1.0), Err_OK);
  auto &pat = dynamic_cast<DataPattern &>(t._x->use_safe_rw());
  ParamListEnumerator published(pat, false);
  EXPECT_EQ(walk(ParamListEnumerator(pat, false)).size(), 1u);
  EXPECT_EQ(walk(ParamListEnumerator(pat, true)).size(), 2u);
  ASSERT_EQ(t._client_x.end_transaction(true), Err_OK);
  // Its note track changed shape since (the pattern version itself is untouched).
  EXPECT_FALSE(published.check_invariant());
}

TEST(ParamListEnumerator, APatternWithNothingGivesNoList) {
  PatTestDoc t;
  ParamListEnumeratorConst e(t.published(t._x), false);
  e.start();
  EXPECT_FALSE(e.is_rem_elt());
  EXPECT_EQ(e.use_list(), nullptr);
}

} // namespace
