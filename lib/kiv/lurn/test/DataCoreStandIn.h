#pragma once

// Stands in for the engine's data core until the real one is built: its
// real-time and plug-in mutexes, its transaction on the real-time mutex, the
// document handle and the pattern-transaction state, plus one derived
// structure it publishes with every commit (as it publishes its snapshot).

#include "kiv/conc/trans/BufferizedObj.h"
#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DocToolbox.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/FlowGraph.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginListInterface.h"
#include "kiv/lurn/PluginPatListInterface.h"
#include "kiv/lurn/SeqInfo.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SequenceInterface.h"
#include "kiv/lurn/SplMgr.h"
#include "kiv/mesk/SplCache.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"
#include "kiv/sys/Mutex.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kiv::lurn {

class DataCore : public DataCoreDocInterface {
public:
  DataCore() { _doc_handle.attach(*new DataDocument(_doc_handle, *this)); }
  DataCore(const DataCore &) = delete;
  DataCore &operator=(const DataCore &) = delete;

  kiv::sys::Mutex &use_rt_mutex() { return _rt_mutex; }
  kiv::sys::Mutex &use_pi_mutex() { return _pi_mutex; }
  DataDocument &use_doc() { return dynamic_cast<DataDocument &>(_doc_handle.use_latest_rw()); }

  // The derived structures: written by data objects, published at commit.
  kiv::conc::BufferizedObj<int> _derived;
  kiv::conc::BufferizedObj<FlowGraph> _flow_graph;
  bool _audio_proc_rebuild_flag = false;
  bool _throw_on_flow_graph_edit = false;
  // What the sequencer is told, one line per call, published at commit.
  kiv::conc::BufferizedObj<std::vector<std::string>> _seq_msg_list;
  bool _throw_on_seq_msg = false;
  // The sequence snapshot. Its document must announce every plug-in and
  // pattern, which the tests that build documents by hand do not: it is
  // kept only once a test turns it on (enable_seq_info).
  kiv::conc::BufferizedObj<SeqInfo> _seq_info{std::make_unique<SeqInfo>(*this)};
  bool _seq_info_flag = false;
  // The plug-ins' natures (normal unless named here).
  std::map<std::int32_t, SpecificPlugin> _plugin_nature_map;
  int _nbr_sequence_jumps = 0;

  const SeqInfo &use_seq_info() const { return _seq_info.use_safe(); }

  // A snapshot built from the latest document as the data core builds one
  // change by change: plug-ins, their patterns, tracks, references, then
  // each pattern updated once.
  std::unique_ptr<SeqInfo> build_fresh_seq_info(double sample_freq) {
    auto si_uptr = std::make_unique<SeqInfo>(*this);
    si_uptr->set_sample_freq(sample_freq);
    const DocumentInterface &doc = use_latest_doc();
    const PluginListInterface &plug_list = doc.use_plugin_list();
    for (int pos = 0; pos < plug_list.get_nbr_plugins(); ++pos) {
      si_uptr->add_plugin(plug_list.get_plugin_id(pos));
    }
    for (int pos = 0; pos < plug_list.get_nbr_plugins(); ++pos) {
      const PluginPatListInterface &pat_list = plug_list.use_plugin(plug_list.get_plugin_id(pos)).use_pat_list();
      for (int pat_pos = 0; pat_pos < pat_list.get_nbr_patterns(); ++pat_pos) {
        si_uptr->add_pattern(pat_list.get_pattern_id(pat_pos));
      }
    }
    const SequenceInterface &seq = doc.use_sequence();
    for (int pos = 0; pos < seq.get_nbr_tracks(); ++pos) {
      si_uptr->add_track(seq.get_track_id(pos));
    }
    for (int pos = 0; pos < seq.get_nbr_tracks(); ++pos) {
      const SeqTrackInterface &track = seq.use_track(seq.get_track_id(pos));
      for (int ref_pos = 0; ref_pos < track.get_nbr_pat_refs(); ++ref_pos) {
        try {
          si_uptr->add_pat_ref(track.get_pat_ref_id(ref_pos));
        } catch (const std::runtime_error &) {
          // A reference the next one hides: its track is built already.
        }
      }
    }
    // Settles every automation list, whatever the references hid.
    for (int pos = 0; pos < plug_list.get_nbr_plugins(); ++pos) {
      const PluginPatListInterface &pat_list = plug_list.use_plugin(plug_list.get_plugin_id(pos)).use_pat_list();
      for (int pat_pos = 0; pat_pos < pat_list.get_nbr_patterns(); ++pat_pos) {
        si_uptr->update_pattern(pat_list.get_pattern_id(pat_pos));
      }
    }
    return si_uptr;
  }
  // From now on every change reaches the snapshot, which starts as a fresh
  // build of the document at this rate (the engine's activation).
  void enable_seq_info(double sample_freq) {
    _seq_info_flag = true;
    _seq_info.start_transaction_with_new_object(build_fresh_seq_info(sample_freq));
    _seq_info.commit_fast();
    _seq_info.clean();
  }
  // The sample manager: parameter id → file facts, over the real cache a
  // test gives.
  kiv::mesk::SplCache *_spl_cache_ptr = nullptr;
  std::map<std::int64_t, SplMgr::CmdHost::GetSampleInfo> _spl_map;

  // GET_SAMPLE_INFO as the sample manager answers it.
  int get_sample_info(SplMgr::CmdHost::GetSampleInfo &info) const {
    const auto it = _spl_map.find(info._spl_param_id);
    if (it == _spl_map.end()) {
      return Err_UNKNOWN_AUDIO_FILE_ID;
    }
    info = it->second;
    return Err_OK;
  }
  int _nbr_audio_proc_builds = 0;
  int _nbr_publish = 0;
  int _nbr_publish_unlocked = 0;
  bool _throw_on_commit = false;
  std::int32_t _last_pat_chg_plug_id = -1;
  // The plug-ins' parameters: (plug-in, scope) → one time-discrete flag per index.
  std::map<std::pair<std::int32_t, int>, std::vector<bool>> _param_list;

protected:
  int do_beg_pat_trans(std::int32_t pat_id) override {
    if (is_pat_trans_started()) {
      KIV_LOG_ERR("beg_pat_trans(): transaction already started.");
      return Err_TRANSACTION_ALREADY_STARTED;
    }
    _pat_trans = pat_id;
    return Err_OK;
  }

  int do_end_pat_trans(std::int32_t pat_id, bool commit_flag) override {
    if (!is_pat_trans_started()) {
      KIV_LOG_ERR("end_pat_trans(): Transaction not started.");
      return Err_TRANSACTION_NOT_STARTED;
    }
    if (_pat_trans != pat_id) {
      KIV_LOG_ERR("end_pat_trans(): Transaction started on another pattern.");
      return Err_WRONG_PATTERN;
    }
    if (_transaction.get_nbr_trans() > 0) {
      if (commit_flag) {
        // The real core posts a pattern-change message to this plug-in.
        DocToolbox::find_pattern(use_doc(), pat_id, _last_pat_chg_plug_id);
        _transaction.add(*this);
        seq_update_pattern(_last_pat_chg_plug_id, pat_id);
        _transaction.commit_fast_now();
      } else {
        while (_transaction.get_nbr_trans() > 0) {
          _transaction.rollback();
        }
      }
    }
    _transaction.clean();
    _pat_trans = -1;
    return Err_OK;
  }

  ObjectHandle &do_use_doc_handle() override { return _doc_handle; }
  kiv::mem::TransactionMultiple &do_use_transaction() override { return _transaction; }
  bool do_is_pat_trans_started() const override { return _pat_trans != -1; }
  std::int32_t do_get_pat_trans() const override { return _pat_trans; }
  void do_flow_graph_add_or_replace_cnx(const FlowGraph::Cnx &cnx) override {
    if (_throw_on_flow_graph_edit) {
      throw std::runtime_error("flow graph edit failed");
    }
    _flow_graph.use_for_mod().add_or_replace_cnx(cnx);
    _audio_proc_rebuild_flag = true;
  }
  void do_flow_graph_remove_cnx(std::int32_t cnx_id) override {
    _flow_graph.use_for_mod().remove_cnx_by_id(cnx_id);
    _audio_proc_rebuild_flag = true;
  }
  // The real core rebuilds its processing structure from the flat graph.
  void do_update_audio_proc(bool force_flag) override {
    if (_audio_proc_rebuild_flag || force_flag) {
      ++_nbr_audio_proc_builds;
      _audio_proc_rebuild_flag = false;
    }
  }

  void do_seq_update_tempos() override {
    seq_msg("tempos");
    seq_info([](SeqInfo &si) { si.update_tempos(); });
  }
  void do_seq_update_timesig() override {
    seq_msg("timesig");
    seq_info([](SeqInfo &si) { si.update_bars(); });
  }
  void do_seq_add_track(std::int32_t track_id, std::int32_t plug_id) override {
    seq_msg("add_track " + std::to_string(track_id) + " " + std::to_string(plug_id));
    seq_info([track_id](SeqInfo &si) { si.add_track(track_id); });
  }
  void do_seq_remove_track(std::int32_t track_id, std::int32_t plug_id) override {
    seq_msg("remove_track " + std::to_string(track_id) + " " + std::to_string(plug_id));
    seq_info([track_id](SeqInfo &si) { si.remove_track(track_id); });
  }
  void do_seq_order_track() override { seq_msg("order_track"); }
  void do_seq_add_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) override {
    seq_msg("add_pat_ref " + std::to_string(plug_id) + " " + std::to_string(track_id) + " " + std::to_string(ref_id));
    seq_info([ref_id](SeqInfo &si) { si.add_pat_ref(ref_id); });
  }
  void do_seq_remove_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) override {
    seq_msg("remove_pat_ref " + std::to_string(plug_id) + " " + std::to_string(track_id) + " " +
            std::to_string(ref_id));
    seq_info([ref_id](SeqInfo &si) { si.remove_pat_ref(ref_id); });
  }
  void do_seq_update_pat_ref(std::int32_t plug_id, std::int32_t track_id, std::int32_t ref_id) override {
    seq_msg("update_pat_ref " + std::to_string(plug_id) + " " + std::to_string(track_id) + " " +
            std::to_string(ref_id));
    seq_info([ref_id](SeqInfo &si) { si.update_pat_ref(ref_id); });
  }

  void do_seq_add_pattern(std::int32_t plug_id, std::int32_t pat_id) override {
    seq_msg("add_pattern " + std::to_string(plug_id) + " " + std::to_string(pat_id));
    seq_info([pat_id](SeqInfo &si) { si.add_pattern(pat_id); });
  }
  void do_seq_remove_pattern(std::int32_t plug_id, std::int32_t pat_id) override {
    seq_msg("remove_pattern " + std::to_string(plug_id) + " " + std::to_string(pat_id));
    seq_info([pat_id](SeqInfo &si) { si.remove_pattern(pat_id); });
  }
  void do_seq_update_pattern(std::int32_t plug_id, std::int32_t pat_id) override {
    seq_msg("update_pattern " + std::to_string(plug_id) + " " + std::to_string(pat_id));
    seq_info([pat_id](SeqInfo &si) { si.update_pattern(pat_id); });
  }
  void do_seq_add_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) override {
    seq_msg("add_note " + std::to_string(plug_id) + " " + std::to_string(pat_id) + " " + std::to_string(note_id));
    seq_info([pat_id](SeqInfo &si) { si.update_pattern(pat_id); });
  }
  void do_seq_remove_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) override {
    seq_msg("remove_note " + std::to_string(plug_id) + " " + std::to_string(pat_id) + " " + std::to_string(note_id));
    seq_info([pat_id](SeqInfo &si) { si.update_pattern(pat_id); });
  }
  void do_seq_update_note(std::int32_t plug_id, std::int32_t pat_id, std::int32_t note_id) override {
    seq_msg("update_note " + std::to_string(plug_id) + " " + std::to_string(pat_id) + " " + std::to_string(note_id));
    seq_info([pat_id](SeqInfo &si) { si.update_pattern(pat_id); });
  }
  void do_seq_add_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope, std::int32_t element,
                        int index) override {
    seq_msg("add_param " + std::to_string(plug_id) + " " + std::to_string(pat_id) + " " +
            std::to_string(static_cast<int>(scope)) + " " + std::to_string(element) + " " + std::to_string(index));
    seq_info([pat_id](SeqInfo &si) { si.update_pattern(pat_id); });
  }
  void do_seq_update_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope,
                           std::int32_t element, int index) override {
    seq_msg("update_param " + std::to_string(plug_id) + " " + std::to_string(pat_id) + " " +
            std::to_string(static_cast<int>(scope)) + " " + std::to_string(element) + " " + std::to_string(index));
    seq_info([pat_id](SeqInfo &si) { si.update_pattern(pat_id); });
  }
  int do_get_nbr_param(std::int32_t plug_id, kiv::smev::ParamScope scope) const override {
    const auto it = _param_list.find({plug_id, static_cast<int>(scope)});
    return it == _param_list.end() ? 0 : static_cast<int>(it->second.size());
  }
  bool do_is_param_time_discrete(std::int32_t plug_id, kiv::smev::ParamScope scope, int index) const override {
    const auto it = _param_list.find({plug_id, static_cast<int>(scope)});
    return it != _param_list.end() && index >= 0 && index < static_cast<int>(it->second.size()) &&
           it->second[static_cast<std::size_t>(index)];
  }
  void do_seq_remove_param(std::int32_t plug_id, std::int32_t pat_id, kiv::smev::ParamScope scope,
                           std::int32_t element, int index) override {
    seq_msg("remove_param " + std::to_string(plug_id) + " " + std::to_string(pat_id) + " " +
            std::to_string(static_cast<int>(scope)) + " " + std::to_string(element) + " " + std::to_string(index));
    seq_info([pat_id](SeqInfo &si) { si.update_pattern(pat_id); });
  }

  SpecificPlugin do_get_plugin_nature(std::int32_t plug_id) const override {
    const auto it = _plugin_nature_map.find(plug_id);
    return it == _plugin_nature_map.end() ? SpecificPlugin_NORMAL : it->second;
  }
  void do_notify_sequence_jump() override { ++_nbr_sequence_jumps; }

  int do_spl_register_file(std::int32_t cache_id, std::int64_t param_id) override {
    if (_spl_cache_ptr == nullptr || !_spl_cache_ptr->is_file_existing(cache_id)) {
      KIV_LOG_ERR("register_file(): File %1% is not in the sample cache.", cache_id);
      return Err_AUDIO_FILE_NOT_IN_CACHE;
    }
    SplMgr::CmdHost::GetSampleInfo info{};
    info._spl_param_id = param_id;
    info._spl_cache_id = cache_id;
    int ret = _spl_cache_ptr->get_length(cache_id, info._len);
    if (ret == Err_OK) {
      ret = _spl_cache_ptr->get_sample_freq(cache_id, info._sample_freq);
    }
    if (ret == Err_OK) {
      ret = _spl_cache_ptr->get_nbr_chn(cache_id, info._nbr_chn);
    }
    if (ret == Err_OK) {
      _spl_map[param_id] = info;
    }
    return ret;
  }

  bool do_has_transaction_started() const override {
    return _derived.has_transaction_started() || _flow_graph.has_transaction_started() ||
           _seq_msg_list.has_transaction_started() || _seq_info.has_transaction_started();
  }
  void do_commit_fast() override {
    ++_nbr_publish;
    if (!is_rt_mutex_held()) {
      ++_nbr_publish_unlocked;
    }
    if (_throw_on_commit) {
      throw std::runtime_error("commit failed");
    }
    _derived.commit_fast();
    _flow_graph.commit_fast();
    _seq_info.commit_fast();
    _seq_msg_list.commit_fast();
  }
  bool do_has_been_committed() const override {
    return _derived.has_been_committed() || _flow_graph.has_been_committed() || _seq_msg_list.has_been_committed() ||
           _seq_info.has_been_committed();
  }
  void do_rollback() override {
    _derived.rollback();
    _flow_graph.rollback();
    _seq_msg_list.rollback();
    _seq_info.rollback();
    _audio_proc_rebuild_flag = false;
  }
  void do_clean() override {
    _derived.clean();
    _flow_graph.clean();
    _seq_msg_list.clean();
    _seq_info.clean();
  }

private:
  template <class F>
  void seq_info(F &&change) {
    if (_seq_info_flag) {
      change(_seq_info.use_for_mod());
    }
  }

  void seq_msg(const std::string &msg) {
    if (_throw_on_seq_msg) {
      throw std::runtime_error("sequencer message failed");
    }
    _seq_msg_list.use_for_mod().push_back(msg);
  }

  // A second lock by the holder raises (and logs): the only way to ask.
  bool is_rt_mutex_held() {
    try {
      _rt_mutex.lock();
    } catch (const std::runtime_error &) {
      return true;
    }
    _rt_mutex.unlock();
    return false;
  }

  kiv::sys::Mutex _rt_mutex;
  kiv::sys::Mutex _pi_mutex;
  kiv::mem::TransactionMultiple _transaction{_rt_mutex};
  std::int32_t _pat_trans = -1;
  // Last: destroyed first, while the mutexes and the transaction still live.
  ObjectHandle _doc_handle;
};

} // namespace kiv::lurn
