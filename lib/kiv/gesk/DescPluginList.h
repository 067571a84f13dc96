#pragma once

#include "kiv/gesk/DescInterface.h"
#include "kiv/smev/PluginFactory.h"

#include <string>
#include <vector>

namespace kiv::gesk {

// Description part 'pils': the plug-ins a factory offers, each with its
// identifier, its kind (0 DSP, 1 view controller) and the identifiers linked
// to it. Payload: count, then per plug-in identifier, kind, link count and
// the links.
class DescPluginList : public DescInterface {
public:
  static constexpr std::uint32_t ATOM = make_atom("pils");

  using PluginType = kiv::smev::PluginFactory::PluginType;

  // 0 for "dsp", 1 for "viewctrl", -1 for anything else.
  static int find_plug_type(const std::string &name);

  // 0 (also when already listed with that kind), or -14478 (logged) when
  // listed with another kind.
  int add_plugin(PluginType type, const std::string &id);
  // 0, or -14498 (logged) when id is not listed; a link already there is
  // not doubled.
  int add_link(const std::string &id, const std::string &linked_id);
  // Adds the other list's plug-ins and links in order; stops at the first
  // failure and returns it.
  int merge_list(const DescPluginList &other);
  void clear() { _plug_info_list.clear(); }

  int get_nbr_plugins() const { return static_cast<int>(_plug_info_list.size()); }
  // Positions in [0, get_nbr_plugins()) and [0, get_nbr_links(index)).
  const std::string &get_plug_id(int index) const;
  PluginType get_plug_type(int index) const;
  int get_nbr_links(int index) const;
  const std::string &get_linked_id(int index, int link_index) const;

protected:
  std::uint32_t do_atom() const override { return ATOM; }
  void do_write(kiv::util::BinaryStreamOutputBase &out) const override;
  int do_read(kiv::util::BinaryStreamInput &in) override;

private:
  struct PlugInfo {
    std::string _unique_id;
    PluginType _type = kiv::smev::PluginFactory::PluginType_DSP;
    std::vector<std::string> _ref_id_list;
  };

  PlugInfo *find(const std::string &id);
  const PlugInfo &use_info(int index) const;

  std::vector<PlugInfo> _plug_info_list;
};

} // namespace kiv::gesk
