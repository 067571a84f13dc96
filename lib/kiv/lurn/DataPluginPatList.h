#pragma once

// The patterns of one plug-in as a versioned data object. A pattern goes
// only when it holds nothing and no track refers to it; both changes are
// told to the sequencer in the same commit.

#include "kiv/lurn/DataPattern.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/PluginPatListInterface.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataPluginPatList : public virtual HandleAttachableInterface,
                          public virtual PluginPatListInterface,
                          public virtual DocObjectInterface {
public:
  using PatternList = ListSubObj<PatternInterface>;

  DataPluginPatList(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataPluginPatList(const DataPluginPatList &other);
  DataPluginPatList &operator=(const DataPluginPatList &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  const PatternList &use_pattern_list() const { return _pattern_list; }
  const DataPattern *use_pattern_if_existing(std::int32_t id) const;
  // The owning plug-in's identifier (latest version).
  std::int32_t get_plug_id() const;
  bool is_empty() const { return _pattern_list.get_nbr_elt() == 0; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // PluginPatListInterface
  int do_add_pattern(std::int32_t &id) override;
  int do_remove_pattern(std::int32_t id) override;
  int do_get_nbr_patterns() const override;
  std::int32_t do_get_pattern_id(int index) const override;
  const PatternInterface &do_use_pattern(std::int32_t id) const override;
  PatternInterface &do_use_pattern(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  PatternList _pattern_list;
};

} // namespace kiv::lurn
