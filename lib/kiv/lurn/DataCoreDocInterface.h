#pragma once

// The data core as the document's data objects reach it (writer thread):
// the document handle, the transaction every write joins, the pattern
// transaction state and the derived structures a write edits. The data core
// is itself a participant of its transaction: a write that changes what
// plays adds it, and its commit publishes the derived structures.

#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/SpecificPlugin.h"
#include "kiv/mem/TransactionInterface.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>

namespace kiv::mem {
class TransactionMultiple;
}

namespace kiv::lurn {

class DataDocument;
class ObjectHandle;
class PatternInterface;
class SeqTrackInterface;

class DataCoreDocInterface : public kiv::mem::TransactionInterface {
public:
  ObjectHandle &use_doc_handle() { return do_use_doc_handle(); }
  // The latest versions (writer thread). The look-ups throw
  // std::runtime_error for an identifier the document lacks.
  const DataDocument &use_latest_doc();
  const PatternInterface &use_latest_pattern(std::int32_t pat_id, std::int32_t plug_id);
  // Null when the plug-in lacks the pattern.
  const PatternInterface *use_latest_pattern_tst(std::int32_t pat_id, std::int32_t plug_id);
  const SeqTrackInterface &use_latest_track(std::int32_t track_id);
  kiv::mem::TransactionMultiple &use_transaction() { return do_use_transaction(); }

  bool is_pat_trans_started() const { return do_is_pat_trans_started(); }
  // One pattern transaction at a time in the engine; its end publishes
  // every write that joined it in one commit, or rolls them all back.
  int beg_pat_trans(std::int32_t pat_id) { return do_beg_pat_trans(pat_id); }
  int end_pat_trans(std::int32_t pat_id, bool commit_flag) { return do_end_pat_trans(pat_id, commit_flag); }
  std::int32_t get_pat_trans() const { return do_get_pat_trans(); }

  // Edit the working copy of the flat flow graph and flag the processing
  // structure for rebuilding.
  void flow_graph_add_or_replace_cnx(const FlowGraph::Cnx &cnx) { do_flow_graph_add_or_replace_cnx(cnx); }
  void flow_graph_remove_cnx(std::int32_t cnx_id) { do_flow_graph_remove_cnx(cnx_id); }
  // Rebuilds the processing structure when flagged, or always with force.
  void update_audio_proc(bool force_flag) { do_update_audio_proc(force_flag); }

  // The sequence changes the sequencer must learn, taken from the latest
  // document into the working snapshot and published with the commit.
  void seq_update_tempos() { do_seq_update_tempos(); }
  void seq_update_timesig() { do_seq_update_timesig(); }
  void seq_add_track(std::int32_t track_id, std::int32_t plug_id) { do_seq_add_track(track_id, plug_id); }
  void seq_remove_track(std::int32_t track_id, std::int32_t plug_id) { do_seq_remove_track(track_id, plug_id); }
  void seq_order_track() { do_seq_order_track(); }
  void seq_add_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) {
    do_seq_add_pat_ref(plug_id, track_id, ref_id);
  }
  void seq_remove_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) {
    do_seq_remove_pat_ref(plug_id, track_id, ref_id);
  }
  void seq_update_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) {
    do_seq_update_pat_ref(plug_id, track_id, ref_id);
  }

  // Pattern content. Dropped by the writers while a pattern transaction is
  // open: its end updates the whole pattern once.
  void seq_add_pattern(std::int32_t plug_id, std::int32_t pat_id) { do_seq_add_pattern(plug_id, pat_id); }
  void seq_remove_pattern(std::int32_t plug_id, std::int32_t pat_id) { do_seq_remove_pattern(plug_id, pat_id); }
  void seq_update_pattern(std::int32_t plug_id, std::int32_t pat_id) { do_seq_update_pattern(plug_id, pat_id); }
  void seq_add_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) {
    do_seq_add_note(plug_id, pat_id, note_id);
  }
  void seq_remove_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) {
    do_seq_remove_note(plug_id, pat_id, note_id);
  }
  void seq_update_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) {
    do_seq_update_note(plug_id, pat_id, note_id);
  }
  void seq_add_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope, std::int32_t element,
                     int index) {
    do_seq_add_param(plug_id, pat_id, scope, element, index);
  }
  void seq_update_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope, std::int32_t element,
                        int index) {
    do_seq_update_param(plug_id, pat_id, scope, element, index);
  }
  void seq_remove_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope, std::int32_t element,
                        int index) {
    do_seq_remove_param(plug_id, pat_id, scope, element, index);
  }

  // What the plug-in tells of its parameters (0 for an unknown plug-in).
  SpecificPlugin get_plugin_nature(std::int32_t plug_id) const { return do_get_plugin_nature(plug_id); }
  // The sequencer flagged a jump of the song position during a block.
  void notify_sequence_jump() { do_notify_sequence_jump(); }
  int get_nbr_param(std::int32_t plug_id, kiv::smev::ParamScope scope) const {
    return do_get_nbr_param(plug_id, scope);
  }
  bool is_param_time_discrete(std::int32_t plug_id, kiv::smev::ParamScope scope, int index) const {
    return do_is_param_time_discrete(plug_id, scope, index);
  }

  // The sample manager maps the parameter id to that file of the sample
  // cache, replacing any file it named; 0 or the error (nothing changes then).
  int spl_register_file(std::int32_t cache_id, std::int64_t param_id) {
    return do_spl_register_file(cache_id, param_id);
  }

protected:
  virtual ObjectHandle &do_use_doc_handle() = 0;
  virtual kiv::mem::TransactionMultiple &do_use_transaction() = 0;
  virtual bool do_is_pat_trans_started() const = 0;
  virtual int do_beg_pat_trans(std::int32_t pat_id) = 0;
  virtual int do_end_pat_trans(std::int32_t pat_id, bool commit_flag) = 0;
  virtual std::int32_t do_get_pat_trans() const = 0;
  virtual void do_flow_graph_add_or_replace_cnx(const FlowGraph::Cnx &cnx) = 0;
  virtual void do_flow_graph_remove_cnx(std::int32_t cnx_id) = 0;
  virtual void do_update_audio_proc(bool force_flag) = 0;
  virtual void do_seq_update_tempos() = 0;
  virtual void do_seq_update_timesig() = 0;
  virtual void do_seq_add_track(std::int32_t track_id, std::int32_t plug_id) = 0;
  virtual void do_seq_remove_track(std::int32_t track_id, std::int32_t plug_id) = 0;
  virtual void do_seq_order_track() = 0;
  virtual void do_seq_add_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) = 0;
  virtual void do_seq_remove_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) = 0;
  virtual void do_seq_update_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) = 0;
  virtual void do_seq_add_pattern(std::int32_t plug_id, std::int32_t pat_id) = 0;
  virtual void do_seq_remove_pattern(std::int32_t plug_id, std::int32_t pat_id) = 0;
  virtual void do_seq_update_pattern(std::int32_t plug_id, std::int32_t pat_id) = 0;
  virtual void do_seq_add_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) = 0;
  virtual void do_seq_remove_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) = 0;
  virtual void do_seq_update_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) = 0;
  virtual void do_seq_add_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope,
                                std::int32_t element, int index) = 0;
  virtual void do_seq_update_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope,
                                   std::int32_t element, int index) = 0;
  virtual int do_get_nbr_param(std::int32_t plug_id, kiv::smev::ParamScope scope) const = 0;
  virtual bool do_is_param_time_discrete(std::int32_t plug_id, kiv::smev::ParamScope scope, int index) const = 0;
  virtual void do_seq_remove_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope,
                                   std::int32_t element, int index) = 0;
  virtual int do_spl_register_file(std::int32_t cache_id, std::int64_t param_id) = 0;
  virtual SpecificPlugin do_get_plugin_nature(std::int32_t plug_id) const = 0;
  virtual void do_notify_sequence_jump() = 0;
};

} // namespace kiv::lurn
