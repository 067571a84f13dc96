#pragma once

#include "kiv/smev/ParamScope.h"
#include "kiv/tessor/model/PluginInfo.h"
#include "kiv/tessor/model/PluginScope.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::vorl {
class DataMaster;
}

namespace kiv::tessor::model {

// The catalogue of the plug-ins the engine can run, next to (not in) a
// replica's document: the engine fills its own and sends the list to the
// main program as root signal 5, whose payload process() applies. It only
// grows, and its entries keep their addresses for as long as it lives, so
// plug-ins may keep pointers to them. One thread (the replica's).
class PluginInfoRepository {
public:
  // The first byte of a root signal 5 payload.
  enum SignalSub : std::uint8_t {
    SignalSub_ADD_NEW = 0,
    SignalSub_ALIAS = 1,
    SignalSub_NBR_ELT = 2,
  };

  using PluginInfoList = std::list<PluginInfo>;
  using PluginInfoIdMap = std::map<std::string, PluginInfoList::const_iterator>;
  using IdAliasMap = std::map<std::string, std::string>;

  class const_iterator {
  public:
    const_iterator() = default;
    explicit const_iterator(PluginInfoList::const_iterator it) : _it(it) {}
    bool operator==(const const_iterator &other) const { return _it == other._it; }
    bool operator!=(const const_iterator &other) const { return _it != other._it; }
    const PluginInfo &operator*() const { return *_it; }
    const PluginInfo *operator->() const { return &*_it; }

  private:
    PluginInfoList::const_iterator _it;
  };

  virtual ~PluginInfoRepository() = default;

  // ADD_NEW: the sub-type byte, a uint32 count, each PluginInfo.
  static void prepare_signal_new_available_plugins(kiv::util::BinaryStreamOutputBase &stream,
                                                   const std::list<PluginInfo> &infos);
  // ALIAS: the sub-type byte, the identifier in the document, the one the
  // engine runs.
  static void prepare_signal_plugin_alias(kiv::util::BinaryStreamOutputBase &stream, const std::string &id,
                                          const std::string &alias);
  // The first byte; SignalSub_ADD_NEW when there is none.
  static SignalSub get_sub_type(kiv::util::BinaryStreamInput &stream);
  // The rest of an ADD_NEW payload, appended to infos; stops at the first
  // element the stream cannot give whole (dropped) and returns the error.
  static int get(kiv::util::BinaryStreamInput &stream, std::list<PluginInfo> &infos);

  // Applies a root signal 5 payload: ADD_NEW catalogues the plug-ins whole
  // before a cut one, ALIAS maps the identifier to the alias; any other
  // sub-type does nothing.
  void process(const kiv::vorl::DataMaster &data);
  void add_new_available_plugin(const PluginInfo &info);
  void add_plugin_alias(const std::string &id, const std::string &alias);

  // Follows one alias step, then the identifier's first entry; end() when
  // it is not catalogued.
  const_iterator find(const std::string &id) const;
  const_iterator find_tape() const;
  const_iterator end() const { return const_iterator(_plugin_info_list.end()); }
  // Throws std::bad_cast (logged) for an identifier not catalogued, and
  // std::out_of_range for a scope or index outside its vectors.
  const ParamInfo &get_param_info(const std::string &id, PluginScope plugin_scope,
                                  kiv::smev::ParamScope param_scope, std::int32_t index) const;

private:
  void index_last();

  PluginInfoList _plugin_info_list;
  PluginInfoIdMap _plugin_info_id_map;
  IdAliasMap _id_alias_map;
};

} // namespace kiv::tessor::model
