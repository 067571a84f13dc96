#include "SeqTestDoc.h"

#include "kiv/lurn/DataPluginPatList.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/LlciPluginPatList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using namespace kiv::lurn;
using namespace kiv::lurn::test;

// Plug-in P3 whose patterns are held by a pattern-list data object.
struct PatListTestDoc : SeqTestDoc {
  HandleSPtr _p3 = add_plugin();
  HandleSPtr _list = make_list();
  LlciPluginPatList _client{_core, _list, _core.use_transaction()};

  HandleSPtr make_list() {
    HandleSPtr hnd = make_node<DataPluginPatList>(_core, *_p3);
    latest<TestPlugin>(_p3)._pat_list_sptr = hnd;
    return hnd;
  }
  const DataPluginPatList &published_list() const {
    return dynamic_cast<const DataPluginPatList &>(_list->use_safe());
  }
  std::int32_t add_pattern() {
    std::int32_t pat_id = -1;
    EXPECT_EQ(_client.add_pattern(pat_id), Err_OK);
    return pat_id;
  }
  std::string msg(const char *kind, std::int32_t pat_id) {
    return std::string(kind) + " " + std::to_string(id(_p3)) + " " + std::to_string(pat_id);
  }
};

TEST(DataPluginPatList, AddedPatternsAreNewAndToldToTheSequencer) {
  PatListTestDoc t;
  const int nbr_publish = t._core._nbr_publish;
  const std::int32_t a = t.add_pattern();
  EXPECT_EQ(t._core._nbr_publish, nbr_publish + 1);
  EXPECT_EQ(t.published_msgs().back(), t.msg("add_pattern", a));
  const std::int32_t b = t.add_pattern();
  EXPECT_NE(a, b);
  EXPECT_EQ(t.published_list().get_nbr_patterns(), 2);
  EXPECT_EQ(t.published_list().get_pattern_id(1), b);
  EXPECT_EQ(t.published_list().get_plug_id(), t.id(t._p3));
  EXPECT_TRUE(t.published_list().use_pattern_if_existing(a)->is_empty());
  EXPECT_EQ(t._client.get_nbr_patterns(), 2);
  EXPECT_DOUBLE_EQ(t._client.use_pattern(b).get_duration(), 1.0);
  try {
    t._client.use_pattern(t.id(t._a));
    ADD_FAILURE() << "never added";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::lurn::LlciSubTools::get_pos(): unknown identifier");
  }
  EXPECT_EQ(t._client.remove_pattern(t.id(t._a)), Err_UNKNOWN_ID);
  t.expect_idle();
}

TEST(DataPluginPatList, APatternGoesOnlyWhenEmptyAndUnreferenced) {
  PatListTestDoc t;
  const std::int32_t a = t.add_pattern();
  const std::int32_t b = t.add_pattern();
  const std::int32_t c = t.add_pattern();
  PatternInterface &pat_a = t._client.use_pattern(a);
  std::int32_t note_id = -1;
  ASSERT_EQ(pat_a.use_evt_track_note().add_note(note_id, 0.0, 0.5), Err_OK);
  EXPECT_EQ(t._client.remove_pattern(a), Err_NON_EMPTY_ELEMENT);
  ASSERT_EQ(pat_a.use_evt_track_note().remove_note(note_id), Err_OK);
  std::int32_t port_id = -1;
  ASSERT_EQ(pat_a.add_param_port(port_id, kiv::smev::ParamScope_GLOBAL, 0), Err_OK);
  EXPECT_EQ(t._client.remove_pattern(a), Err_NON_EMPTY_ELEMENT);
  ASSERT_EQ(pat_a.remove_param_port(port_id), Err_OK);

  const std::int32_t track_id = t.add_track(t._p3);
  auto track = t.client(track_id);
  std::int32_t ref_id = -1;
  ASSERT_EQ(track->add_pat_ref(ref_id, a, 8.0), Err_OK);
  EXPECT_EQ(t._client.remove_pattern(a), Err_REFERENCED_PATTERN);
  ASSERT_EQ(track->remove_pat_ref(ref_id), Err_OK);

  ASSERT_EQ(t._client.remove_pattern(a), Err_OK);
  EXPECT_EQ(t.published_msgs().back(), t.msg("remove_pattern", a));
  // The last pattern moved into the freed place.
  EXPECT_EQ(t.published_list().get_pattern_id(0), c);
  EXPECT_EQ(t.published_list().get_pattern_id(1), b);
  EXPECT_EQ(t._client.use_pattern(c).get_id(), c);
  EXPECT_THROW(t._client.use_pattern(a), std::runtime_error);
  t.expect_idle();
}

TEST(DataPluginPatList, AddAndRemoveWaitForNoPatternTransaction) {
  PatListTestDoc t;
  const std::int32_t a = t.add_pattern();
  const std::int32_t b = t.add_pattern();
  ASSERT_EQ(t._client.use_pattern(a).beg_transaction(), Err_OK);
  std::int32_t pat_id = 5;
  EXPECT_EQ(t._client.add_pattern(pat_id), Err_TRANSACTION_ONGOING);
  EXPECT_EQ(t._client.remove_pattern(b), Err_TRANSACTION_ONGOING);
  EXPECT_TRUE(t._client.use_pattern(a).has_transaction_begun());
  ASSERT_EQ(t._client.use_pattern(a).end_transaction(true), Err_OK);
  EXPECT_EQ(t.published_list().get_nbr_patterns(), 2);
  EXPECT_EQ(t._client.get_nbr_patterns(), 2);
  t.expect_idle();
}

TEST(DataPluginPatList, AnExceptionWhileTellingTheSequencerChangesNothing) {
  PatListTestDoc t;
  const std::int32_t a = t.add_pattern();
  t._core._throw_on_seq_msg = true;
  std::int32_t pat_id = 5;
  EXPECT_EQ(t._client.add_pattern(pat_id), Err_EXCEPTION);
  EXPECT_EQ(pat_id, -1);
  EXPECT_EQ(t._client.remove_pattern(a), Err_EXCEPTION);
  EXPECT_EQ(t.published_list().get_nbr_patterns(), 1);
  EXPECT_EQ(t._client.get_nbr_patterns(), 1);
  EXPECT_EQ(t._client.use_pattern(a).get_id(), a);
  t.expect_idle();
}

} // namespace
