// A rack's plug-in chain: where a plug-in may go, creating, copying, moving
// and removing plug-ins, and the connections that join neighbours pin for pin.

#include "kiv/tessor/model/Rack.h"

#include "kiv/gesk/ParamTplVol.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <algorithm>

namespace kiv::tessor::model {

using kiv::vorl::FindMask_ALL;
using kiv::vorl::FindMask_CUR;
using kiv::vorl::FindMask_NATURAL;

namespace {

std::int64_t nbr_in(Plugin &plugin) { return plugin.use_pin_conf().get_nbr_pin_in(); }
std::int64_t nbr_out(Plugin &plugin) { return plugin.use_pin_conf().get_nbr_pin_out(); }

} // namespace

bool Rack::PredicateCnx::equal(const ConnectionPlugin &cnx) const {
  return static_cast<const Plugin *>(cnx._src_ref) == &_src_plugin &&
         static_cast<const Plugin *>(cnx._dst_ref) == &_dst_plugin && cnx._src_pin == _src_pin_nbr &&
         cnx._dst_pin == _dst_pin_nbr;
}

// Neighbours among the current plug-ins ---------------------------------------

Rack::PluginIterator Rack::prev_cur(PluginIterator position) {
  PluginIterator prev = _plugin_arr.end(FindMask_NATURAL);
  for (auto it = _plugin_arr.begin(FindMask_NATURAL); !it.is_end(); ++it) {
    if (&*it == &*position) {
      return prev;
    }
    prev = it;
  }
  return _plugin_arr.end(FindMask_NATURAL);
}

Rack::PluginIterator Rack::next_cur(PluginIterator position) {
  for (auto it = _plugin_arr.begin(FindMask_NATURAL); !it.is_end(); ++it) {
    if (&*it == &*position) {
      ++it;
      return it;
    }
  }
  return _plugin_arr.end(FindMask_NATURAL);
}

const Plugin *Rack::last_cur() const {
  if (_plugin_arr.empty(FindMask_CUR)) {
    return nullptr;
  }
  return &_plugin_arr.back(FindMask_CUR);
}

bool Rack::last_is(const char *dsp_identifier) const {
  const Plugin *last = last_cur();
  return last != nullptr && last->get_dsp_identifier() == dsp_identifier;
}

// Insertion rules ---------------------------------------------------------------

bool Rack::can_insert(const PinConfInfo &conf, PluginIterator position) {
  const bool first = position == _plugin_arr.begin(FindMask_NATURAL);
  // A source goes only to the front of a plain rack, and then only where
  // the rules below allow it.
  if (conf._in.empty() && !(first && is_base_rack())) {
    return false;
  }
  if (_plugin_arr.empty(FindMask_NATURAL)) {
    return true;
  }
  if (first) {
    return nbr_in(*position) > 0 && !conf._out.empty();
  }
  if (position.is_end()) {
    return nbr_out(_plugin_arr.back(FindMask_NATURAL)) > 0;
  }
  return !conf._out.empty();
}

bool Rack::can_replace(const PinConfInfo &conf, PluginIterator position) {
  if (position.is_end()) {
    return false;
  }
  return static_cast<std::int64_t>(conf._in.size()) == nbr_in(*position) &&
         static_cast<std::int64_t>(conf._out.size()) == nbr_out(*position);
}

bool Rack::can_insert(const PluginInfo &info, PluginIterator position) {
  return std::any_of(info._pin_conf_arr.begin(), info._pin_conf_arr.end(),
                     [&](const PinConfInfo &conf) { return can_insert(conf, position); });
}

bool Rack::can_replace(const PluginInfo &info, PluginIterator position) {
  return std::any_of(info._pin_conf_arr.begin(), info._pin_conf_arr.end(),
                     [&](const PinConfInfo &conf) { return can_replace(conf, position); });
}

bool Rack::can_insert(const Plugin &plugin, PluginIterator position) {
  const PluginInfo *info = plugin.get_plugin_info_ptr();
  if (info == nullptr) {
    return false;
  }
  if (_plugin_arr.empty(FindMask_NATURAL)) {
    return can_insert(*info, position);
  }
  const auto same = [&plugin](const Plugin &other) { return other.get_ref() == plugin.get_ref(); };
  if (position == _plugin_arr.begin(FindMask_NATURAL)) {
    if (same(*position)) {
      return false;
    }
  } else if (position.is_end()) {
    if (same(_plugin_arr.back(FindMask_NATURAL))) {
      return false;
    }
  } else {
    PluginIterator prev = prev_cur(position);
    if (same(*position) || (!prev.is_end() && same(*prev))) {
      return false;
    }
  }
  return can_insert(*info, position);
}

bool Rack::can_replace(const Plugin &plugin, PluginIterator position) {
  const PluginInfo *info = plugin.get_plugin_info_ptr();
  if (info == nullptr) {
    return false;
  }
  if (!position.is_end() && position->get_ref() == plugin.get_ref()) {
    return false;
  }
  return can_replace(*info, position);
}

// Creation, removal, moves ------------------------------------------------------

Rack::PluginIterator Rack::ext_insert_auto(PluginIterator position, const PluginCreateInfo &info) {
  kiv::vorl::Args args;
  args.push(info._display_name).push(info._dsp_identifier);
  PluginIterator it = info._dsp_identifier == TAPE_DSP_ID ? _plugin_arr.insert<Tape>(position, args)
                                                         : _plugin_arr.insert<Plugin>(position, args);
  if (it.is_end()) {
    return it;
  }
  const PinConfInfo &conf = info._pin_conf_info;
  it->use_pin_conf().ext_set(conf._in, conf._out, conf._nbr_data_pin_in, conf._nbr_data_pin_out);
  it->ext_init_params(info._param_list);
  if (info._state._node_ptr != nullptr) {
    it->ext_set_state(info._state._node_ptr);
  }
  return it;
}

Rack::PluginIterator Rack::ext_insert(PluginIterator position, const Plugin &plugin) {
  kiv::vorl::ObjectMold mold(plugin);
  kiv::vorl::Array<Plugin>::TranslationList translations;
  PluginIterator it = _plugin_arr.paste(position, mold, translations);
  if (it.is_end()) {
    return it;
  }
  kiv::vorl::DocumentBase &document = use_document();
  for (const auto &pair : translations) {
    const Track *copied = document.get_object<Track>(pair.first);
    if (copied == nullptr || copied->is_visible()) {
      continue;
    }
    if (Track *copy = document.get_object<Track>(pair.second)) {
      copy->erase_from_parent();
    }
  }
  return it;
}

Rack::PluginIterator Rack::ext_insert_volume_cnx(const PinArr &pins) {
  PluginCreateInfo info;
  info._display_name = "Volume";
  info._dsp_identifier = MIXST_DSP_ID;
  info._pin_conf_info._in.assign(pins.size(), 2);
  info._pin_conf_info._out.assign(pins.size(), 2);
  double vol_0db = 0.0;
  if (_param_tpl_vol_aptr->conv_from_str("0", vol_0db) != 0) {
    vol_0db = conv_val_nat_to_norm(1.0);
  }
  const double values[] = {vol_0db, 0.5, 0.0, 1.0, 0.0, -0.5, 0.0};
  std::int32_t index = 0;
  for (const double value : values) {
    info._param_list.push_back(ParamDesc{PluginScope_MAIN, index, value});
    ++index;
  }
  PluginIterator it = ext_insert_auto(_plugin_arr.end(FindMask_NATURAL), info);
  if (!it.is_end()) {
    ext_update_internal_cnx_insert(it);
  }
  return it;
}

void Rack::ext_erase(PluginIterator position) {
  _plugin_arr.erase(position);
  // The root keeps no parameter links to a removed plug-in yet.
}

Rack::PluginIterator Rack::ext_move(PluginIterator position, Rack &source, PluginIterator source_position) {
  PluginIterator it = _plugin_arr.move(source._plugin_arr, source_position, position);
  if (&source != this) {
    source.ext_update_mixst_conf_and_cnx();
  }
  ext_update_mixst_conf_and_cnx();
  return it;
}

// Connections ---------------------------------------------------------------------

Rack::ConnectionIterator Rack::ext_insert(PluginIterator src, std::int64_t src_pin, PluginIterator dst,
                                          std::int64_t dst_pin) {
  kiv::vorl::Args args;
  args.push(src->get_ref()).push(src_pin).push(dst->get_ref()).push(dst_pin);
  return _connection_coll.insert(args);
}

void Rack::connect(Plugin &src, std::int64_t src_pin, Plugin &dst, std::int64_t dst_pin) {
  kiv::vorl::Args args;
  args.push(src.get_ref()).push(src_pin).push(dst.get_ref()).push(dst_pin);
  _connection_coll.insert(args);
}

void Rack::ext_erase(ConnectionIterator position) { _connection_coll.erase(position); }

void Rack::ext_erase(const Plugin &source, const Plugin &destination) {
  for (auto it = _connection_coll.begin(FindMask_NATURAL); !it.is_end();) {
    auto cur = it;
    ++it;
    if (static_cast<const Plugin *>(cur->_src_ref) == &source &&
        static_cast<const Plugin *>(cur->_dst_ref) == &destination) {
      _connection_coll.erase(cur);
    }
  }
}

namespace {

template <class Pred>
void collect_if(kiv::vorl::Collection<ConnectionPlugin> &coll, Rack::ConnectionPluginPtrList &list,
                kiv::vorl::FindMask mask, const Pred &pred) {
  list.clear();
  for (auto it = coll.begin(mask); !it.is_end(); ++it) {
    // A connection to a plug-in gone is left for the dangling sweep.
    const bool whole = static_cast<Plugin *>(it->_src_ref) != nullptr && static_cast<Plugin *>(it->_dst_ref) != nullptr;
    if (whole && pred(*it)) {
      list.push_back(&*it);
    }
  }
}

} // namespace

void Rack::collect_out_connections(ConnectionPluginPtrList &list, const Plugin &plugin, kiv::vorl::FindMask mask) {
  collect_if(_connection_coll, list, mask,
             [&](const ConnectionPlugin &c) { return static_cast<const Plugin *>(c._src_ref) == &plugin; });
}

void Rack::collect_out_connections(ConnectionPluginPtrList &list, const Plugin &plugin, std::int64_t pin,
                                   kiv::vorl::FindMask mask) {
  collect_if(_connection_coll, list, mask, [&](const ConnectionPlugin &c) {
    return static_cast<const Plugin *>(c._src_ref) == &plugin && c._src_pin == pin;
  });
}

void Rack::collect_in_connections(ConnectionPluginPtrList &list, const Plugin &plugin, kiv::vorl::FindMask mask) {
  collect_if(_connection_coll, list, mask,
             [&](const ConnectionPlugin &c) { return static_cast<const Plugin *>(c._dst_ref) == &plugin; });
}

void Rack::collect_in_connections(ConnectionPluginPtrList &list, const Plugin &plugin, std::int64_t pin,
                                  kiv::vorl::FindMask mask) {
  collect_if(_connection_coll, list, mask, [&](const ConnectionPlugin &c) {
    return static_cast<const Plugin *>(c._dst_ref) == &plugin && c._dst_pin == pin;
  });
}

void Rack::collect_connections(ConnectionPluginPtrList &list, const Plugin &plugin, kiv::vorl::FindMask mask) {
  collect_if(_connection_coll, list, mask, [&](const ConnectionPlugin &c) {
    return static_cast<const Plugin *>(c._src_ref) == &plugin || static_cast<const Plugin *>(c._dst_ref) == &plugin;
  });
}

void Rack::ext_update_internal_cnx_insert(PluginIterator position) {
  Plugin &plugin = *position;
  PluginIterator prev = prev_cur(position);
  PluginIterator next = next_cur(position);
  if (!prev.is_end() && !next.is_end()) {
    ext_erase(*prev, *next);
  }
  if (!prev.is_end()) {
    const std::int64_t count = std::min(nbr_out(*prev), nbr_in(plugin));
    for (std::int64_t i = 0; i < count; ++i) {
      connect(*prev, i, plugin, i);
    }
  }
  if (!next.is_end()) {
    const std::int64_t count = std::min(nbr_out(plugin), nbr_in(*next));
    for (std::int64_t i = 0; i < count; ++i) {
      connect(plugin, i, *next, i);
    }
  }
}

void Rack::ext_update_internal_cnx_erase(PluginIterator position) {
  Plugin &plugin = *position;
  PluginIterator prev = prev_cur(position);
  PluginIterator next = next_cur(position);
  if (!prev.is_end()) {
    ext_erase(*prev, plugin);
  }
  if (!next.is_end()) {
    ext_erase(plugin, *next);
  }
  if (!prev.is_end() && !next.is_end()) {
    const std::int64_t count = std::min(nbr_out(*prev), nbr_in(*next));
    for (std::int64_t i = 0; i < count; ++i) {
      connect(*prev, i, *next, i);
    }
  }
}

void Rack::ext_update_internal_cnx_dandling() {
  for (auto it = _connection_coll.begin(FindMask_NATURAL); !it.is_end();) {
    auto cur = it;
    ++it;
    if (static_cast<Plugin *>(cur->_src_ref) == nullptr || static_cast<Plugin *>(cur->_dst_ref) == nullptr) {
      _connection_coll.erase(cur);
    }
  }
}

void Rack::ext_update_mixst_conf_and_cnx() {
  if (_plugin_arr.empty(FindMask_CUR)) {
    return;
  }
  Plugin &mixer = _plugin_arr.back(FindMask_CUR);
  if (mixer.get_dsp_identifier() != MIXST_DSP_ID) {
    return;
  }
  PluginIterator mixer_it = _plugin_arr.find(mixer, FindMask_NATURAL);
  PluginIterator prev = mixer_it.is_end() ? mixer_it : prev_cur(mixer_it);
  const std::int64_t nbr_pins = prev.is_end() ? 1 : nbr_out(*prev);
  const std::vector<std::int64_t> stereo(static_cast<std::size_t>(std::max<std::int64_t>(nbr_pins, 0)), 2);
  mixer.use_pin_conf().ext_set(stereo, stereo, 0, 0);
  if (!prev.is_end()) {
    ext_erase(*prev, mixer);
    for (std::int64_t i = 0; i < nbr_in(mixer); ++i) {
      connect(*prev, i, mixer, i);
    }
  }
}

// Queries ---------------------------------------------------------------------------

double Rack::get_nbr_track_unit() const {
  double sum = 0.0;
  for (auto it = _plugin_arr.begin(FindMask_CUR); !it.is_end(); ++it) {
    sum += it->get_nbr_track_unit();
  }
  return sum;
}

std::int64_t Rack::get_nbr_track() const {
  std::int64_t sum = 0;
  for (const Plugin &plugin : _plugin_arr) {
    sum += plugin.get_nbr_track();
  }
  return sum;
}

std::int64_t Rack::get_nbr_track_public() const {
  std::int64_t sum = 0;
  for (const Plugin &plugin : _plugin_arr) {
    sum += plugin.get_nbr_track_public();
  }
  return sum;
}

int Rack::count_plugins(const std::string &dsp_identifier) const {
  int count = 0;
  for (const Plugin &plugin : _plugin_arr) {
    if (plugin.get_dsp_identifier() == dsp_identifier) {
      ++count;
    }
  }
  return count;
}

void Rack::cache_track_nbr(std::int64_t &nbr) {
  for (auto it = _plugin_arr.begin(FindMask_CUR); !it.is_end(); ++it) {
    it->cache_track_nbr(nbr);
  }
}

Track *Rack::get_track_nbr(std::int64_t nbr) {
  for (Plugin &plugin : _plugin_arr) {
    if (Track *track = plugin.get_track_nbr(nbr)) {
      return track;
    }
  }
  return nullptr;
}

bool Rack::is_record_triggered() const {
  for (const Plugin &plugin : _plugin_arr) {
    if (plugin.is_record_triggered()) {
      return true;
    }
  }
  return false;
}

void Rack::ext_remove_input_pin_all_clients() {
  for (Plugin &plugin : _plugin_arr) {
    if (auto *tape = dynamic_cast<Tape *>(&plugin)) {
      tape->ext_remove_input_pin_all_clients();
    }
  }
}

// Rack connections ------------------------------------------------------------------------

ConnectionRack *Rack::get_connection_master_ptr() {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return nullptr;
  }
  const Master *master = root->use_master_rack();
  Root::ConnectionRackPtrList list;
  root->collect_out_connections(list, *this, FindMask_CUR);
  for (ConnectionRack *cnx : list) {
    if (master != nullptr && static_cast<const Rack *>(cnx->_dst_ref) == master && cnx->_src_pin == 0) {
      return cnx;
    }
  }
  return nullptr;
}

void Rack::tx_toggle_connect_to_master() {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  if (ConnectionRack *cnx = get_connection_master_ptr()) {
    root->tx_erase(root->find(*cnx, FindMask_NATURAL));
  } else if (Master *master = root->use_master_rack()) {
    root->tx_add_connection(*this, 0, *master, 0);
  }
}

void Rack::ext_clear_connections() {
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  Root::ConnectionRackPtrList list;
  root->collect_connections(list, *this, FindMask_NATURAL);
  for (ConnectionRack *cnx : list) {
    cnx->erase_from_parent();
  }
}

void Rack::update_client_data_cache() {
  if (!is_invalid()) {
    return;
  }
  if (_client_data_coll.is_invalid()) {
    _self_client_data_ref = 0;
    use_self_client_data();
  }
  for (kiv::vorl::Array<Plugin> *plugins : {&_plugin_arr, &_post_plugin_arr}) {
    for (auto it = plugins->begin(kiv::vorl::FindMask_ALL); !it.is_end(); ++it) {
      it->update_client_data_cache();
    }
  }
}

bool Rack::front_changed() const {
  auto first = _plugin_arr.begin(kiv::vorl::FindMask_ALL);
  if (first.is_end() || first.was_added() || first.was_removed()) {
    return true;
  }
  auto resident = _plugin_arr.begin(kiv::vorl::FindMask_RESIDENT);
  return resident.is_end() || resident->did_order_change();
}

bool Rack::back_changed() const {
  auto last = _plugin_arr.rbegin(kiv::vorl::FindMask_ALL);
  if (last.is_end() || last.was_added() || last.was_removed()) {
    return true;
  }
  auto resident = _plugin_arr.rbegin(kiv::vorl::FindMask_RESIDENT);
  return resident.is_end() || resident->did_order_change() || resident->_pin_conf.is_invalid();
}

} // namespace kiv::tessor::model
