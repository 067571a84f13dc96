#pragma once

// The automation curve of one parameter inside a pattern, as a versioned
// data object under a port (pattern beats, a beat of margin at both ends)
// or a note (beats from the note-on, within the note). A curve ends with a
// break point and has no ramp on a time-discrete parameter.

#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataEvtTrackParam : public virtual HandleAttachableInterface,
                          public virtual EvtTrackParamInterface,
                          public virtual DocObjectInterface {
public:
  DataEvtTrackParam(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                    kiv::smev::ParamScope scope, int param_index);
  DataEvtTrackParam(const DataEvtTrackParam &other) = default;
  DataEvtTrackParam &operator=(const DataEvtTrackParam &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  kiv::smev::ParamScope get_scope() const { return _param_scope; }

  // A container's add: an index the plug-in has in that scope, once per
  // container; the new track joins the list and the sequencer learns it.
  static int add_to_list(ListSubObj<EvtTrackParamInterface> &list, DataCoreDocInterface &data_core,
                         ObjectHandle &cont_hnd, kiv::smev::ParamScope scope, std::int32_t element, int param_index,
                         std::int32_t plug_id, std::int32_t pat_id, std::int32_t &id);

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override {}

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // EvtTrackParamInterface
  int do_get_param_index() const override;
  int do_set_curve(const ParamCurve &curve) override;
  const ParamCurve &do_get_curve() const override;

private:
  // What the container tells: its pattern, plug-in, element and the curve's bounds.
  struct ContInfo {
    std::int32_t _plug_id;
    std::int32_t _pat_id;
    std::int32_t _element;
    bool _note_flag;
    double _duration;
  };
  ContInfo get_cont_info() const;

  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  kiv::smev::ParamScope _param_scope;
  const int _param_index;
  ParamCurve _curve;
};

} // namespace kiv::lurn
