#pragma once

// Which plug-ins listen to which MIDI input device: one ordered set of
// plug-in identifiers per device index. A plain value the data core keeps
// double-buffered and rebuilds when its MIDI information changes; the MIDI
// input step reads it to route incoming events.

#include <cstdint>
#include <set>
#include <vector>

namespace kiv::lurn {

class MidiProcSupport {
public:
  using PlugSet = std::set<std::int32_t>;

  MidiProcSupport() = default;
  MidiProcSupport(const MidiProcSupport &other) = default;
  MidiProcSupport &operator=(const MidiProcSupport &other) = default;
  virtual ~MidiProcSupport() = default;

  // One empty set per device, then each plug-in of the list, in order,
  // joins the sets of the devices its MIDI ports listen to. PLUG_LIST gives
  // get_nbr_plugins(), get_plugin_id(pos) and use_plugin(id), whose
  // get_midi_dev_index(std::set<int> &) fills those device indices. An index
  // outside [0, nbr_dev) names no device and is passed over.
  template <class PLUG_LIST>
  void prepare(const PLUG_LIST &plug_list, int nbr_dev) {
    std::vector<PlugSet> dest_dev_list(static_cast<std::size_t>(nbr_dev < 0 ? 0 : nbr_dev));
    const int nbr_plug = plug_list.get_nbr_plugins();
    std::set<int> dev_index_set;
    for (int pos = 0; pos < nbr_plug; ++pos) {
      const std::int32_t plug_id = plug_list.get_plugin_id(pos);
      dev_index_set.clear();
      plug_list.use_plugin(plug_id).get_midi_dev_index(dev_index_set);
      for (const int dev_index : dev_index_set) {
        if (dev_index >= 0 && dev_index < nbr_dev) {
          dest_dev_list[static_cast<std::size_t>(dev_index)].insert(plug_id);
        }
      }
    }
    _dest_dev_list.swap(dest_dev_list);
  }

  int get_nbr_dev() const { return static_cast<int>(_dest_dev_list.size()); }
  // dev_index must lie in [0, get_nbr_dev()).
  const PlugSet &get_plug_set_for_dev(int dev_index) const {
    return _dest_dev_list[static_cast<std::size_t>(dev_index)];
  }

private:
  std::vector<PlugSet> _dest_dev_list;
};

} // namespace kiv::lurn
