#pragma once

// A parameter port of a pattern as a versioned data object: the scope and
// element it automates and the handles of its parameter tracks, at most one
// per parameter index. Writes follow the pattern's protocol.

#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/PortInterface.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;
class PatternInterface;

class DataPort : public virtual HandleAttachableInterface,
                 public virtual PortInterface,
                 public virtual DocObjectInterface {
public:
  using ParamList = ListSubObj<EvtTrackParamInterface>;

  DataPort(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent, kiv::smev::ParamScope scope,
           int element);
  DataPort(const DataPort &other);
  DataPort &operator=(const DataPort &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  const ParamList &use_param_list() const { return _param_list; }
  // Written on the working version.
  ParamList &use_param_list() { return _param_list; }
  EvtTrackParamInterface *use_evt_track_param_if_existing(std::int32_t id) const {
    return _param_list.use_elt_by_id_if_existing(id);
  }
  bool is_empty() const { return _param_list.get_nbr_elt() == 0; }
  // The pattern's latest version.
  const PatternInterface &use_pattern() const;

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // PortInterface
  kiv::smev::ParamScope do_get_scope() const override;
  int do_get_element() const override;

  // EvtTrackParamListInterface
  int do_add_evt_track_param(std::int32_t &id, int param_index) override;
  int do_remove_evt_track_param(std::int32_t id) override;
  int do_get_nbr_evt_track_param() const override;
  std::int32_t do_get_evt_track_param_id(int index) const override;
  const EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) const override;
  EvtTrackParamInterface &do_use_evt_track_param(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  const kiv::smev::ParamScope _scope;
  const int _element;
  ParamList _param_list;
};

} // namespace kiv::lurn
