#pragma once

// Walks every parameter-track list of a pattern: its ports first, then the
// notes of its note track, each with its scope and element (a note: scope
// DATA_NOTE_IN, its identifier as element). Counts are taken at
// construction; check_invariant tells whether the pattern has since
// changed shape. Versions are the latest or the published ones.

#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/EvtTrackParamListInterface.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>

namespace kiv::lurn {

class ParamListEnumerator {
public:
  ParamListEnumerator(PatternInterface &pat, bool latest_flag);
  virtual ~ParamListEnumerator() = default;

  void start();
  bool is_rem_elt() const { return _pos < _nbr_ports + _nbr_notes; }
  void iterate();
  // Null past the end, or for a note that cannot be resolved.
  EvtTrackParamListInterface *use_list() const { return _list_ptr; }
  kiv::smev::ParamScope get_scope() const { return _scope; }
  std::int32_t get_element() const { return _element; }
  EvtNoteInterface *use_note() const { return _note_ptr; }
  bool check_invariant() const;

private:
  void update_data();
  // The note track in the walk's version.
  EvtTrackNoteInterface &use_track() const;

  PatternInterface &_pat;
  const bool _latest_flag;
  int _nbr_ports = 0;
  int _nbr_notes = 0;
  int _pos = 0;
  EvtTrackParamListInterface *_list_ptr = nullptr;
  kiv::smev::ParamScope _scope = kiv::smev::ParamScope_GLOBAL;
  std::int32_t _element = 0;
  EvtNoteInterface *_note_ptr = nullptr;
};

// The same walk for read-only use.
class ParamListEnumeratorConst {
public:
  ParamListEnumeratorConst(const PatternInterface &pat, bool latest_flag);
  virtual ~ParamListEnumeratorConst() = default;

  void start() { _enumerator.start(); }
  bool is_rem_elt() const { return _enumerator.is_rem_elt(); }
  void iterate() { _enumerator.iterate(); }
  const EvtTrackParamListInterface *use_list() const { return _enumerator.use_list(); }
  kiv::smev::ParamScope get_scope() const { return _enumerator.get_scope(); }
  std::int32_t get_element() const { return _enumerator.get_element(); }
  const EvtNoteInterface *use_note() const { return _enumerator.use_note(); }

private:
  ParamListEnumerator _enumerator;
};

} // namespace kiv::lurn
