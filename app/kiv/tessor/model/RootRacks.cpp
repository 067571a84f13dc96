// The root's racks and rack connections: a new project's output and master,
// finders and aggregates over the racks, track numbering, new, copied and aux
// racks, and the creation of a plug-in where the user dropped it.

#include "kiv/tessor/model/Root.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/RackAudioOutput.h"
#include "kiv/tessor/model/RackAux.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ObjectManager.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiv::tessor::model {

using kiv::vorl::FindMask_ALL;
using kiv::vorl::FindMask_CUR;
using kiv::vorl::FindMask_NATURAL;

namespace {

// The layout constants are single-precision values rounded half up.
int round_pos(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

constexpr float RACK_STEP_X = 260.0f;
constexpr float RACK_FIRST_X = 18.0f;
constexpr float RACK_Y = 9.0f;

} // namespace

void Root::ext_init() {
  ext_add_tempo(0.0, DEFAULT_TEMPO);
  ext_add_signature(0.0, 4, 4);
  kiv::vorl::Args none;
  auto output_it = _rack_arr.insert<RackAudioOutput>(_rack_arr.end(), none);
  if (output_it.is_end()) {
    return;
  }
  dynamic_cast<RackAudioOutput &>(*output_it).ext_init();
  _audio_output_rack_ref = output_it->get_ref();
  kiv::vorl::Args master_none;
  auto master_it = _rack_arr.insert<Master>(_rack_arr.end(), master_none);
  if (!master_it.is_end()) {
    _master_rack_ref = master_it->get_ref();
    dynamic_cast<Master &>(*master_it).ext_init();
  }
}

namespace {

template <class R> R *find_kind(kiv::vorl::Array<Rack> &racks, std::int64_t &cache_ref) {
  if (R *cached = racks.use_document().template get_object<R>(cache_ref)) {
    return cached;
  }
  R *found = nullptr;
  for (Rack &rack : racks) {
    if (auto *kind = dynamic_cast<R *>(&rack)) {
      found = kind;
    }
  }
  cache_ref = found != nullptr ? found->get_ref() : 0;
  return found;
}

} // namespace

RackAudioOutput *Root::use_audio_output_rack() { return find_kind<RackAudioOutput>(_rack_arr, _audio_output_rack_ref); }

Master *Root::use_master_rack() { return find_kind<Master>(_rack_arr, _master_rack_ref); }

Root::ConnectionIterator Root::find(const Rack &src, const Rack &dst, kiv::vorl::FindMask mask) {
  return find(src, -1, dst, -1, mask);
}

Root::ConnectionIterator Root::find(const Rack &src, std::int64_t src_pin, const Rack &dst, std::int64_t dst_pin,
                                    kiv::vorl::FindMask mask) {
  return _connection_coll.find(
      [&](const ConnectionRack &c) {
        return static_cast<const Rack *>(c._src_ref) == &src && static_cast<const Rack *>(c._dst_ref) == &dst &&
               (src_pin == -1 || c._src_pin == src_pin) && (dst_pin == -1 || c._dst_pin == dst_pin);
      },
      mask);
}

Root::RackIterator Root::find_rack_for_plugin(const Plugin &plugin, kiv::vorl::FindMask mask) {
  return _rack_arr.find([&](const Rack &rack) { return !rack._plugin_arr.find(plugin).is_end(); }, mask);
}

Rack::PluginIterator Root::find_plugin(const PluginCreateInfo &info, Rack &rack) {
  if (info._plugin_ref == 0) {
    return rack._plugin_arr.end();
  }
  const Plugin *plugin = use_document().get_object<Plugin>(info._plugin_ref);
  if (plugin == nullptr) {
    return rack._plugin_arr.end();
  }
  return rack._plugin_arr.find(*plugin);
}

Rack *Root::find_rack(const Sample &sample) {
  for (Rack &rack : _rack_arr) {
    if (rack.get_sample_ptr() == &sample) {
      return &rack;
    }
  }
  return nullptr;
}

// Aggregates ------------------------------------------------------------------------

double Root::get_nbr_track_unit() const {
  double sum = 0.0;
  for (auto it = _rack_arr.begin(FindMask_CUR); !it.is_end(); ++it) {
    sum += it->get_nbr_track_unit();
  }
  return sum;
}

std::int64_t Root::get_nbr_track() {
  const Rack *output = use_audio_output_rack();
  std::int64_t sum = 0;
  for (auto it = _rack_arr.begin(FindMask_CUR); !it.is_end(); ++it) {
    if (&*it != output) {
      sum += it->get_nbr_track();
    }
  }
  return sum;
}

void Root::cache_track_nbr(std::int64_t &nbr) {
  nbr = 0;
  const Rack *output = use_audio_output_rack();
  // Display order (Rack::display_cmp) with each rack's kind found once, not
  // at every comparison.
  struct Entry {
    bool _master_flag;
    std::uint32_t _order;
    Rack *_rack_ptr;
  };
  std::vector<Entry> entries;
  for (auto it = _rack_arr.begin(FindMask_CUR); !it.is_end(); ++it) {
    if (&*it != output) {
      entries.push_back({dynamic_cast<const Master *>(&*it) != nullptr, it->get_order(), &*it});
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
    return a._master_flag != b._master_flag ? b._master_flag : a._order < b._order;
  });
  std::vector<Rack *> racks;
  racks.reserve(entries.size());
  for (const Entry &entry : entries) {
    racks.push_back(entry._rack_ptr);
  }
  // The racks' numbering (visible current tracks, chain order), done here in
  // the same pass that files each track under its number.
  _track_nbr_arr.clear();
  _track_nbr_destroy_count = kiv::vorl::ObjectManager::get_destroy_count();
  _track_nbr_renumber_count = Track::get_renumber_count();
  for (Rack *rack : racks) {
    for (auto p = rack->_plugin_arr.begin(FindMask_CUR); !p.is_end(); ++p) {
      for (auto t = p->use_track_arr().begin(FindMask_CUR); !t.is_end(); ++t) {
        if (t->is_visible()) {
          t->file_track_nbr(nbr);
          _track_nbr_arr.push_back(&*t);
        }
      }
    }
  }
}

Track *Root::get_track_nbr(std::int64_t nbr) {
  if (nbr < 0) {
    return nullptr;
  }
  // No object gone and no other numbering since: the table is exact (only
  // tracks visible at numbering were filed).
  if (static_cast<std::uint64_t>(nbr) < _track_nbr_arr.size() &&
      kiv::vorl::ObjectManager::get_destroy_count() == _track_nbr_destroy_count &&
      Track::get_renumber_count() == _track_nbr_renumber_count) {
    return _track_nbr_arr[static_cast<std::size_t>(nbr)];
  }
  for (Rack &rack : _rack_arr) {
    if (Track *track = rack.get_track_nbr(nbr)) {
      return track;
    }
  }
  return nullptr;
}

unsigned Root::get_max_rack_visible_plugin_count() const {
  unsigned max_count = 0;
  for (auto it = _rack_arr.begin(FindMask_CUR); !it.is_end(); ++it) {
    unsigned count = it->_plugin_arr.size(FindMask_CUR);
    if (count > 0 && it->has_vol_norm()) {
      --count;
    }
    max_count = std::max(max_count, count);
  }
  return max_count;
}

unsigned Root::get_max_rack_send_count() const {
  unsigned max_count = 0;
  for (auto it = _rack_arr.begin(FindMask_CUR); !it.is_end(); ++it) {
    max_count = std::max(max_count, it->_send_arr.size(FindMask_CUR));
  }
  return max_count;
}

bool Root::is_record_triggered() const {
  for (const Rack &rack : _rack_arr) {
    if (rack.is_record_triggered()) {
      return true;
    }
  }
  return false;
}

bool Root::has_plugin_display_name(const std::string &name) const {
  for (const Rack &rack : _rack_arr) {
    for (const Plugin &plugin : rack._plugin_arr) {
      if (plugin.get_display_name() == name) {
        return true;
      }
    }
  }
  return false;
}

void Root::update_client_data_cache() {
  if (!is_invalid()) {
    return;
  }
  for (auto it = _rack_arr.begin(FindMask_ALL); !it.is_end(); ++it) {
    it->update_client_data_cache();
  }
}

// Racks ---------------------------------------------------------------------------------

Root::RackIterator Root::ext_add_rack(int x, int y, RackIterator before) {
  kiv::vorl::Args none;
  RackIterator it = _rack_arr.insert(before, none);
  if (!it.is_end()) {
    it->ext_set_position(x, y);
  }
  return it;
}

Root::RackIterator Root::ext_add_rack(const Rack &source) {
  kiv::vorl::ObjectMold mold(source);
  kiv::vorl::Array<Rack>::TranslationList translations;
  RackIterator it = _rack_arr.paste(_rack_arr.end(), mold, translations);
  if (it.is_end()) {
    return it;
  }
  kiv::vorl::DocumentBase &document = use_document();
  for (const auto &pair : translations) {
    const Track *copied = document.get_object<Track>(pair.first);
    if (copied != nullptr && !copied->is_visible()) {
      if (Track *copy = document.get_object<Track>(pair.second)) {
        copy->erase_from_parent();
      }
    }
  }
  it->ext_remove_input_pin_all_clients();
  Master *master = use_master_rack();
  if (master != nullptr && const_cast<Rack &>(source).is_connected_to_master()) {
    ext_add_connection(*it, 0, *master, 0);
  }
  return it;
}

std::string Root::make_rack_name(const char *prefix, bool aux_flag) const {
  for (int number = 1;; ++number) {
    const std::string name = prefix + std::to_string(number);
    bool taken = false;
    for (const Rack &rack : _rack_arr) {
      taken = taken || ((!aux_flag || dynamic_cast<const RackAux *>(&rack) != nullptr) && rack.get_display_name() == name);
    }
    if (!taken) {
      return name;
    }
  }
}

Root::RackIterator Root::ext_add_aux(RackIterator before) {
  kiv::vorl::Args none;
  RackIterator it = _rack_arr.insert<RackAux>(before, none);
  if (it.is_end()) {
    return it;
  }
  it->ext_insert_volume_cnx({2});
  it->ext_set_display_name(make_rack_name("Aux ", true));
  if (Master *master = use_master_rack()) {
    ext_add_connection(*it, 0, *master, 0);
  }
  if (!it->_plugin_arr.empty()) {
    it->_plugin_arr.front().ext_insert_track(3.0, false);
  }
  return it;
}

void Root::position_rack_auto(int &x, int &y) const {
  const Rack *output = const_cast<Root *>(this)->use_audio_output_rack();
  std::int64_t x_max = round_pos(RACK_FIRST_X - RACK_STEP_X);
  for (const Rack &rack : _rack_arr) {
    if (&rack != output) {
      x_max = std::max(x_max, rack.get_position_x());
    }
  }
  x = static_cast<int>(x_max + round_pos(RACK_STEP_X));
  y = round_pos(RACK_Y);
}

// Connections -----------------------------------------------------------------------------

Root::ConnectionIterator Root::ext_add_connection(const Rack &src, std::int64_t src_pin, const Rack &dst,
                                                  std::int64_t dst_pin) {
  kiv::vorl::Args args;
  args.push(src.get_ref()).push(src_pin).push(dst.get_ref()).push(dst_pin);
  return _connection_coll.insert(args);
}

Root::ConnectionIterator Root::tx_add_connection(const Rack &src, std::int64_t src_pin, const Rack &dst,
                                                 std::int64_t dst_pin) {
  if (!start_recorded()) {
    return _connection_coll.end();
  }
  ConnectionIterator it = ext_add_connection(src, src_pin, dst, dst_pin);
  set_scribe_metadata("Add Connection");
  _tx_session_guard.commit();
  return it;
}

void Root::ext_erase(const ConnectionRackPtrList &list) {
  for (ConnectionRack *cnx : list) {
    ConnectionIterator it = _connection_coll.find(*cnx, FindMask_NATURAL);
    if (!it.is_end()) {
      _connection_coll.erase(it);
    }
  }
}

void Root::tx_erase(ConnectionIterator it) {
  if (it.is_end()) {
    return;
  }
  trace_op("kiv::tessor::model::Root::tx_erase", "ref=" + std::to_string(it->get_ref()));
  if (!start_recorded()) {
    return;
  }
  ext_erase(it);
  set_scribe_metadata("Remove Connection");
  _tx_session_guard.commit();
}

namespace {

template <class Pred>
void collect_rack_cnx(kiv::vorl::Collection<ConnectionRack> &coll, Root::ConnectionRackPtrList &list,
                      kiv::vorl::FindMask mask, const Pred &pred) {
  list.clear();
  for (auto it = coll.begin(mask); !it.is_end(); ++it) {
    if (pred(*it)) {
      list.push_back(&*it);
    }
  }
}

} // namespace

void Root::collect_out_connections(ConnectionRackPtrList &list, const Rack &rack, kiv::vorl::FindMask mask) {
  collect_rack_cnx(_connection_coll, list, mask,
                   [&](const ConnectionRack &c) { return static_cast<const Rack *>(c._src_ref) == &rack; });
}

void Root::collect_out_connections(ConnectionRackPtrList &list, const Rack &rack, std::int64_t pin,
                                   kiv::vorl::FindMask mask) {
  collect_rack_cnx(_connection_coll, list, mask, [&](const ConnectionRack &c) {
    return static_cast<const Rack *>(c._src_ref) == &rack && c._src_pin == pin;
  });
}

void Root::collect_in_connections(ConnectionRackPtrList &list, const Rack &rack, kiv::vorl::FindMask mask) {
  collect_rack_cnx(_connection_coll, list, mask,
                   [&](const ConnectionRack &c) { return static_cast<const Rack *>(c._dst_ref) == &rack; });
}

void Root::collect_in_connections(ConnectionRackPtrList &list, const Rack &rack, std::int64_t pin,
                                  kiv::vorl::FindMask mask) {
  collect_rack_cnx(_connection_coll, list, mask, [&](const ConnectionRack &c) {
    return static_cast<const Rack *>(c._dst_ref) == &rack && c._dst_pin == pin;
  });
}

void Root::collect_connections(ConnectionRackPtrList &list, const Rack &rack, kiv::vorl::FindMask mask) {
  collect_rack_cnx(_connection_coll, list, mask, [&](const ConnectionRack &c) {
    return static_cast<const Rack *>(c._src_ref) == &rack || static_cast<const Rack *>(c._dst_ref) == &rack;
  });
}

// Plug-in creation ------------------------------------------------------------------------------

bool Root::tx_create_plugin_default(const PluginCreateInfo &info) {
  kiv::txt::out::Print text;
  text.print("type=%1% id=%2% copy=%3%")
      .arg(static_cast<int>(info._type))
      .arg(info._dsp_identifier.c_str())
      .arg(info._copy_flag ? "true" : "false");
  trace_op("kiv::tessor::model::Root::tx_create_plugin_default", text);
  if (!start_recorded()) {
    return false;
  }
  RackIterator rack_it = ext_create_plugin_default_rack(info);
  if (rack_it.is_end()) {
    _tx_session_guard.revert();
    return false;
  }
  Rack &rack = *rack_it;
  Rack::PluginIterator position = find_plugin(info, rack);
  // The plug-in to replace may be gone before the order arrived.
  if (info._type == PluginCreateInfo::Type_REPLACE_IN_RACK && position.is_end()) {
    _tx_session_guard.revert();
    return false;
  }
  Rack::PluginIterator plugin_it = ext_create_plugin_default_plugin(info, rack, position);
  if (plugin_it.is_end()) {
    _tx_session_guard.revert();
    return false;
  }
  Plugin &plugin = *plugin_it;
  if (info._type == PluginCreateInfo::Type_REPLACE_IN_RACK) {
    plugin.ext_replace(*position);
    rack.ext_update_internal_cnx_erase(position);
    rack.ext_erase(position);
  } else if (rack._plugin_arr.size() == 1 && plugin.use_track_arr().empty()) {
    plugin.ext_insert_track(3.0, false);
    if (info._private_flag) {
      plugin.ext_insert_track(2.0, true);
    }
  }
  if (dynamic_cast<Tape *>(&plugin) == nullptr && plugin.get_dsp_identifier().rfind("Dranvek#WrapVST", 0) == 0) {
    plugin.ext_set_all_midi_devices();
  }
  switch (info._type) {
  case PluginCreateInfo::Type_ADD_IN_NEW_RACK:
  case PluginCreateInfo::Type_INSERT_IN_CNX:
    if (info._type == PluginCreateInfo::Type_ADD_IN_NEW_RACK) {
      if (Master *master = use_master_rack()) {
        ext_add_connection(rack, 0, *master, 0);
      }
    } else {
      ext_create_plugin_default_insert_in_cnx(info, rack);
    }
    rack.ext_insert_volume_cnx(info._pin_conf_info._out);
    break;
  case PluginCreateInfo::Type_INSERT_IN_RACK:
  case PluginCreateInfo::Type_REPLACE_IN_RACK: {
    ext_create_plugin_default_update_cnx(rack);
    Rack::PluginIterator now = rack._plugin_arr.find(plugin);
    if (!now.is_end()) {
      rack.ext_update_internal_cnx_insert(now);
    }
    rack.ext_update_internal_cnx_dandling();
    rack.ext_update_mixst_conf_and_cnx();
    break;
  }
  default:
    break;
  }
  signal_create_done(info._transaction_id);
  set_scribe_metadata("Add Plugin");
  _tx_session_guard.commit();
  return true;
}

Root::RackIterator Root::ext_create_plugin_default_rack(const PluginCreateInfo &info) {
  switch (info._type) {
  case PluginCreateInfo::Type_ADD_IN_NEW_RACK:
  case PluginCreateInfo::Type_INSERT_IN_CNX: {
    RackIterator before = _rack_arr.end();
    if (info._type == PluginCreateInfo::Type_ADD_IN_NEW_RACK && info._rack_ref != 0) {
      if (const Rack *next = use_document().get_object<Rack>(info._rack_ref)) {
        before = _rack_arr.find(*next);
      }
    }
    RackIterator it = ext_add_rack(info._x, info._y, before);
    if (it.is_end()) {
      return it;
    }
    it->ext_set_display_name(info._rack_display_name.empty() ? make_rack_name("Rack ", false)
                                                             : info._rack_display_name);
    // The engine's replica has no client data of its own to select in.
    if (ClientData *client_data = use_self_client_data()) {
      client_data->use_selection_sequence().ext_replace(*it);
      client_data->use_selection_plugin_rack().ext_replace(*it);
    }
    return it;
  }
  case PluginCreateInfo::Type_INSERT_IN_RACK:
  case PluginCreateInfo::Type_REPLACE_IN_RACK: {
    const Rack *rack = use_document().get_object<Rack>(info._rack_ref);
    return rack != nullptr ? _rack_arr.find(*rack) : _rack_arr.end();
  }
  default:
    return _rack_arr.end();
  }
}

Rack::PluginIterator Root::ext_create_plugin_default_plugin(const PluginCreateInfo &info, Rack &rack,
                                                            Rack::PluginIterator position) {
  if (info._base_plugin_ref == 0) {
    return rack.ext_insert_auto(position, info);
  }
  Plugin *base = use_document().get_object<Plugin>(info._base_plugin_ref);
  if (base == nullptr) {
    return rack._plugin_arr.end();
  }
  if (info._copy_flag) {
    return rack.ext_insert(position, *base);
  }
  RackIterator old_it = find_rack_for_plugin(*base);
  if (old_it.is_end()) {
    return rack._plugin_arr.end();
  }
  Rack &old_rack = *old_it;
  Rack::PluginIterator base_it = old_rack._plugin_arr.find(*base);
  old_rack.ext_update_internal_cnx_erase(base_it);
  Rack::PluginIterator moved = rack.ext_move(position, old_rack, base_it);
  if (&old_rack != &rack) {
    if (old_rack._plugin_arr.empty()) {
      ext_erase(_rack_arr.find(old_rack));
    } else if (old_rack.get_nbr_track() == 0) {
      old_rack._plugin_arr.front().ext_insert_track(3.0, false);
    }
  }
  return moved;
}

void Root::ext_create_plugin_default_insert_in_cnx(const PluginCreateInfo &info, Rack &rack) {
  auto *cnx = use_document().get_object<ConnectionRack>(info._cnx_ref);
  if (cnx == nullptr) {
    return;
  }
  const Rack *src = cnx->_src_ref;
  const Rack *dst = cnx->_dst_ref;
  if (src == nullptr || dst == nullptr) {
    return;
  }
  ext_add_connection(*src, cnx->_src_pin, rack, 0);
  ext_add_connection(rack, 0, *dst, cnx->_dst_pin);
  ConnectionIterator it = _connection_coll.find(*cnx);
  if (!it.is_end()) {
    _connection_coll.erase(it);
  }
}

void Root::ext_create_plugin_default_update_cnx(Rack &rack) {
  if (rack._plugin_arr.empty()) {
    return;
  }
  const std::int64_t n_in = rack.front().use_pin_conf().get_nbr_pin_in();
  const std::int64_t n_out = rack.back().use_pin_conf().get_nbr_pin_out();
  ConnectionRackPtrList list;
  collect_in_connections(list, rack);
  list.remove_if([n_in](const ConnectionRack *c) { return c->_dst_pin < n_in; });
  ext_erase(list);
  collect_out_connections(list, rack);
  list.remove_if([n_out](const ConnectionRack *c) { return c->_src_pin < n_out; });
  ext_erase(list);
}

// Signals 10 and 11 --------------------------------------------------------------------------------

void Root::signal_create_plugin(const PluginCreateInfo &info) {
  auto bytes = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>);
  kiv::util::BinaryStreamOutput out(*bytes);
  info.write(out);
  send_signal(static_cast<std::uint32_t>(Signal_CREATE_PLUGIN), bytes);
}

bool Root::get_signal_create_plugin(PluginCreateInfo &info, const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  PluginCreateInfo read;
  if (read.read(in) != 0) {
    return false;
  }
  info = read;
  return true;
}

bool Root::get_signal_create_done(std::int32_t &tx_id, const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  return in.read(tx_id) == 0;
}

// Per-user rack switches ---------------------------------------------------------------

void Root::tx_match_mutes_solos(const ClientData &other) {
  trace_op("kiv::tessor::model::Root::tx_match_mutes_solos");
  if (!start_recorded()) {
    return;
  }
  const std::int64_t other_user = other.get_user_id();
  for (Rack &rack : _rack_arr) {
    ClientRackData &self = rack.ext_use_self_client_data();
    const ClientRackData *theirs = nullptr;
    for (const ClientRackData &record : rack._client_data_coll) {
      if (record.represents(other_user) && &record != &self) {
        theirs = &record;
        break;
      }
    }
    self._mute_flag = theirs != nullptr && static_cast<bool>(theirs->_mute_flag);
    self._solo_flag = theirs != nullptr && static_cast<bool>(theirs->_solo_flag);
  }
  set_scribe_metadata("Match Mute and Solos of " + other._user_name.to_string());
  _tx_session_guard.commit();
}

bool Root::tx_freeze_racks(const std::set<Rack *> &racks) {
  trace_op("kiv::tessor::model::Root::tx_freeze_racks");
  if (!start_recorded()) {
    return false;
  }
  for (Rack *rack : racks) {
    if (rack != nullptr) {
      rack->ext_enable_sample(true);
    }
  }
  set_scribe_metadata("Freeze Racks");
  _tx_session_guard.commit();
  return true;
}

} // namespace kiv::tessor::model
