#pragma once

// A document on the data-core stand-in for sequence tests: plug-ins P1
// (patterns A and B) and P2 (pattern C), no track; the sequence is written
// the way its client writes it.

#include "DataCoreStandIn.h"
#include "DocTestTree.h"

#include "kiv/lurn/DataPluginList.h"
#include "kiv/lurn/DataSeqTrack.h"
#include "kiv/lurn/DataSequence.h"
#include "kiv/lurn/LlciSeqTrack.h"
#include "kiv/lurn/LlciWrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::lurn::test {

struct SeqTestDoc {
  DataCore _core;
  HandleSPtr _p1 = add_plugin();
  HandleSPtr _p2 = add_plugin();
  HandleSPtr _a = add_pattern(_p1);
  HandleSPtr _b = add_pattern(_p1);
  HandleSPtr _c = add_pattern(_p2);

  HandleSPtr add_plugin() {
    HandleSPtr hnd = make_node<TestPlugin>();
    dynamic_cast<DataPluginList &>(_core.use_doc().use_plugin_list()).use_plugin_list().add_elt(hnd);
    return hnd;
  }
  static HandleSPtr add_pattern(const HandleSPtr &plug) {
    HandleSPtr hnd = make_node<TestPattern>(false);
    latest<TestPlugin>(plug).use_pats()._pat_list.add_elt(hnd);
    return hnd;
  }
  static std::int32_t id(const HandleSPtr &hnd_sptr) {
    return dynamic_cast<const DocObjectInterface &>(hnd_sptr->use_latest()).get_id();
  }

  ObjectHandle &seq_hnd() { return dynamic_cast<DataSequence &>(_core.use_doc().use_sequence()).get_handle(); }
  const DataSequence &published() { return dynamic_cast<const DataSequence &>(seq_hnd().use_safe()); }
  const std::vector<std::string> &published_msgs() { return _core._seq_msg_list.use_safe(); }

  template <class F>
  int write_seq(F &&write) {
    return LlciWrite::write_outside_pattern<DataSequence>(_core, seq_hnd(), _core.use_transaction(), write);
  }
  int add_track(std::int32_t &track_id, std::int32_t plug_id) {
    return write_seq([&](DataSequence &seq) { return seq.add_track(track_id, plug_id); });
  }
  std::int32_t add_track(const HandleSPtr &plug) {
    std::int32_t track_id = -1;
    EXPECT_EQ(add_track(track_id, id(plug)), Err_OK);
    return track_id;
  }
  int remove_track(std::int32_t track_id) {
    return write_seq([&](DataSequence &seq) { return seq.remove_track(track_id); });
  }
  std::vector<std::int32_t> track_order() {
    std::vector<std::int32_t> order;
    EXPECT_EQ(published().get_track_order(order), Err_OK);
    return order;
  }
  kiv::mem::SharedPtr<ObjectHandle> track_handle(std::int32_t track_id) {
    const DataSequence::TrackList &list = published().use_track_list();
    return list.use_handle_sptr_by_pos(list.get_pos_by_id(track_id));
  }
  // A client object of a published track.
  kiv::mem::SharedPtr<LlciSeqTrack> client(std::int32_t track_id) {
    return kiv::mem::SharedPtr<LlciSeqTrack>(new LlciSeqTrack(_core, track_handle(track_id), _core.use_transaction()));
  }

  void expect_idle() {
    EXPECT_EQ(_core.use_transaction().get_nbr_trans(), 0);
    EXPECT_FALSE(seq_hnd().has_transaction_started());
    EXPECT_FALSE(_core._seq_msg_list.has_transaction_started());
  }
};

} // namespace kiv::lurn::test
