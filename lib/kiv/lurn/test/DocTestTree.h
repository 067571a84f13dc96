#pragma once

// Versioned test objects under the engine document, one per kind the
// toolboxes walk: tracks and pattern references, connections, plug-ins with
// pattern lists, patterns, ports, note tracks and notes. Each is a data
// object with its own handle; child lists share their handles between
// versions and pass commits on, as the engine's data objects do.

#include "DocStubs.h"

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/PluginAudioConf.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kiv::lurn::test {

using HandleSPtr = kiv::mem::SharedPtr<ObjectHandle>;

// A stub made versionable: a new identifier, its handle, clone and commit.
template <class SELF, class STUB>
class Versioned : public virtual HandleAttachableInterface, public STUB {
public:
  explicit Versioned(ObjectHandle &hnd) : _hnd_ptr(&hnd) { this->_id = IdGen::use_instance().get_id(); }

  // Times this version was asked for its handle (a walk passed through it).
  mutable int _nbr_handle_reads = 0;

protected:
  HandleAttachableInterface *do_clone() const override {
    SELF *copy_ptr = new SELF(static_cast<const SELF &>(*this));
    copy_ptr->_nbr_handle_reads = 0;
    return copy_ptr;
  }
  ObjectHandle *do_get_handle() const override {
    ++_nbr_handle_reads;
    return _hnd_ptr;
  }
  void do_commit_fast() override { static_cast<SELF *>(this)->commit_children(); }

private:
  ObjectHandle *_hnd_ptr;
};

// A new handle owning a first version of T built with the arguments.
template <class T, class... A>
HandleSPtr make_node(A &&...args) {
  HandleSPtr hnd_sptr(new ObjectHandle);
  auto obj_uptr = std::make_unique<T>(*hnd_sptr, std::forward<A>(args)...);
  hnd_sptr->attach(*obj_uptr.release());
  return hnd_sptr;
}

template <class T>
T &latest(const HandleSPtr &hnd_sptr) {
  return dynamic_cast<T &>(hnd_sptr->use_latest_rw());
}

template <class T>
T &working(const HandleSPtr &hnd_sptr) {
  return dynamic_cast<T &>(hnd_sptr->use_for_mod());
}

class TestPatRef : public Versioned<TestPatRef, SeqPatRefInterfaceStub> {
public:
  TestPatRef(ObjectHandle &hnd, std::int32_t pat_id) : Versioned(hnd), _pat_id(pat_id) {}
  void commit_children() {}
  std::int32_t _pat_id;

protected:
  std::int32_t do_get_pat_ref_id() const override { return _pat_id; }
};

class TestTrack : public Versioned<TestTrack, SeqTrackInterfaceStub> {
public:
  TestTrack(ObjectHandle &hnd, std::int32_t device_id) : Versioned(hnd), _device_id(device_id) {}
  void commit_children() { _ref_list.commit_fast(); }
  std::int32_t _device_id;
  ListSubObj<SeqPatRefInterface> _ref_list;

protected:
  std::int32_t do_get_device_id() const override { return _device_id; }
  int do_get_nbr_pat_refs() const override { return static_cast<int>(_ref_list.get_nbr_elt()); }
  std::int32_t do_get_pat_ref_id(int index) const override { return _ref_list.get_id_at(index); }
  const SeqPatRefInterface &do_use_pat_ref(std::int32_t id) const override { return _ref_list.use_elt_by_id(id); }
  SeqPatRefInterface &do_use_pat_ref(std::int32_t id) override { return _ref_list.use_elt_by_id(id); }
};

class TestCnx : public Versioned<TestCnx, FlowGraphCnxInterfaceStub> {
public:
  TestCnx(ObjectHandle &hnd, FlowGraphCnxEnd src, FlowGraphCnxEnd dest) : Versioned(hnd), _src(src), _dest(dest) {}
  void commit_children() {}
  FlowGraphCnxEnd _src;
  FlowGraphCnxEnd _dest;

protected:
  const FlowGraphCnxEnd &do_get_src_end() const override { return _src; }
  const FlowGraphCnxEnd &do_get_dest_end() const override { return _dest; }
};

class TestNote : public Versioned<TestNote, EvtNoteInterfaceStub> {
public:
  TestNote(ObjectHandle &hnd, double note_on_ts) : Versioned(hnd), _note_on_ts(note_on_ts) {}
  void commit_children() {}
  double _note_on_ts;

protected:
  double do_get_note_on_ts() const override { return _note_on_ts; }
};

// A parameter track of a note or port, with its index and curve.
class TestTrackParam : public Versioned<TestTrackParam, EvtTrackParamInterfaceStub> {
public:
  TestTrackParam(ObjectHandle &hnd, int index) : Versioned(hnd), _index(index) {}
  void commit_children() {}
  int _index;
  ParamCurve _curve;

protected:
  int do_get_param_index() const override { return _index; }
  const ParamCurve &do_get_curve() const override { return _curve; }
};

class TestNoteTrack : public Versioned<TestNoteTrack, EvtTrackNoteInterfaceStub> {
public:
  explicit TestNoteTrack(ObjectHandle &hnd) : Versioned(hnd) {}
  void commit_children() { _note_list.commit_fast(); }
  ListSubObj<EvtNoteInterface> _note_list;

protected:
  int do_get_nbr_notes() const override { return static_cast<int>(_note_list.get_nbr_elt()); }
  std::int32_t do_get_note_id(int index) const override { return _note_list.get_id_at(index); }
  const EvtNoteInterface &do_use_note(std::int32_t id) const override { return _note_list.use_elt_by_id(id); }
  EvtNoteInterface &do_use_note(std::int32_t id) override { return _note_list.use_elt_by_id(id); }
};

class TestPort : public Versioned<TestPort, PortInterfaceStub> {
public:
  TestPort(ObjectHandle &hnd, kiv::smev::ParamScope scope, int element)
      : Versioned(hnd), _scope(scope), _element(element) {}
  void commit_children() {}
  kiv::smev::ParamScope _scope;
  int _element;

protected:
  kiv::smev::ParamScope do_get_scope() const override { return _scope; }
  int do_get_element() const override { return _element; }
};

class TestPattern : public Versioned<TestPattern, PatternInterfaceStub> {
public:
  // A pattern with or without a note track.
  TestPattern(ObjectHandle &hnd, bool note_track_flag) : Versioned(hnd) {
    if (note_track_flag) {
      _note_track_sptr = make_node<TestNoteTrack>();
    }
  }
  void commit_children() {
    if (_note_track_sptr.get() != nullptr) {
      _note_track_sptr->commit_fast();
    }
    _port_list.commit_fast();
  }
  TestNoteTrack &use_note_track() { return latest<TestNoteTrack>(_note_track_sptr); }
  HandleSPtr _note_track_sptr;
  ListSubObj<PortInterface> _port_list;
  double _duration = 16.0;

protected:
  double do_get_duration() const override { return _duration; }
  bool do_has_evt_track_note() const override { return _note_track_sptr.get() != nullptr; }
  const EvtTrackNoteInterface &do_use_evt_track_note() const override {
    return latest<TestNoteTrack>(_note_track_sptr);
  }
  EvtTrackNoteInterface &do_use_evt_track_note() override { return latest<TestNoteTrack>(_note_track_sptr); }
  int do_get_nbr_param_ports() const override { return static_cast<int>(_port_list.get_nbr_elt()); }
  std::int32_t do_get_param_port_id(int index) const override { return _port_list.get_id_at(index); }
  const PortInterface &do_use_param_port(std::int32_t id) const override { return _port_list.use_elt_by_id(id); }
  PortInterface &do_use_param_port(std::int32_t id) override { return _port_list.use_elt_by_id(id); }
};

class TestPatList : public Versioned<TestPatList, PluginPatListInterfaceStub> {
public:
  explicit TestPatList(ObjectHandle &hnd) : Versioned(hnd) {}
  void commit_children() { _pat_list.commit_fast(); }
  ListSubObj<PatternInterface> _pat_list;

protected:
  int do_get_nbr_patterns() const override { return static_cast<int>(_pat_list.get_nbr_elt()); }
  std::int32_t do_get_pattern_id(int index) const override { return _pat_list.get_id_at(index); }
  const PatternInterface &do_use_pattern(std::int32_t id) const override { return _pat_list.use_elt_by_id(id); }
  PatternInterface &do_use_pattern(std::int32_t id) override { return _pat_list.use_elt_by_id(id); }
};

class TestPlugin : public Versioned<TestPlugin, PluginInterfaceStub> {
public:
  explicit TestPlugin(ObjectHandle &hnd) : Versioned(hnd), _pat_list_sptr(make_node<TestPatList>()) {}
  void commit_children() { _pat_list_sptr->commit_fast(); }
  TestPatList &use_pats() { return latest<TestPatList>(_pat_list_sptr); }
  HandleSPtr _pat_list_sptr;
  std::vector<std::int32_t> _viewctrl_id_list;
  // Two input and two output pins unless a test sets others.
  PluginAudioConf _audio_conf = make_audio_conf(2, 2);
  std::string _unique_id = "test.plugin";

  static PluginAudioConf make_audio_conf(int nbr_in, int nbr_out) {
    PluginAudioConf conf;
    conf.set_nbr_pins(kiv::smev::PinDir_IN, nbr_in);
    conf.set_nbr_pins(kiv::smev::PinDir_OUT, nbr_out);
    return conf;
  }

protected:
  std::string do_get_unique_id() const override { return _unique_id; }
  int do_get_pin_conf(PluginAudioConf &conf, int &nbr_data_in, int &nbr_data_out) const override {
    conf = _audio_conf;
    nbr_data_in = 0;
    nbr_data_out = 0;
    return Err_OK;
  }
  const PluginPatListInterface &do_use_pat_list() const override {
    return latest<PluginPatListInterface>(_pat_list_sptr);
  }
  PluginPatListInterface &do_use_pat_list() override { return latest<PluginPatListInterface>(_pat_list_sptr); }
  int do_get_nbr_viewctrl() const override { return static_cast<int>(_viewctrl_id_list.size()); }
  std::int32_t do_get_viewctrl_id(int index) const override {
    return _viewctrl_id_list[static_cast<std::size_t>(index)];
  }
};

} // namespace kiv::lurn::test
