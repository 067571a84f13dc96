#include "kiv/tessor/model/Plugin.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/AutomationPoint.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/Note.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/TemporalEventGroupKbdMidiEvent.h"
#include "kiv/tessor/model/TemporalEventGroupKbdNote.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/ObjectMold.h"

#include <cstring>

namespace kiv::tessor::model {

Plugin::Plugin(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _display_name(document), _dsp_identifier(document), _params_global(document),
      _state(document), _bypass_flag(document), _gain(document), _dry_wet(document), _cue(document),
      _pin_conf(document), _track_arr(document), _pattern_class_coll(document), _client_data_coll(document),
      _tx_session_guard(document) {
  _display_name.set_inline(true);
  _display_name.push_encoder_escaped_ascii();
  _dsp_identifier.set_inline(true);
  _dsp_identifier.push_encoder_escaped_ascii();
}

void Plugin::ctor(kiv::vorl::Args &args) {
  _display_name.ctor(args);
  _dsp_identifier.ctor(args);
}

const PluginInfo *Plugin::get_plugin_info_ptr() const {
  if (_plugin_info_ptr == nullptr) {
    if (const Root *root = get_ancestor_ptr<Root>()) {
      const PluginInfoRepository &repository = root->use_plugin_info_repository();
      const PluginInfoRepository::const_iterator it = repository.find(get_dsp_identifier());
      if (it != repository.end()) {
        _plugin_info_ptr = &*it;
      }
    }
  }
  return _plugin_info_ptr;
}

bool Plugin::operator<(const Plugin &other) const {
  if (Root *root = get_ancestor_ptr<Root>()) {
    if (const ClientData *client_data = root->use_self_client_data()) {
      const Selection &selection = client_data->use_selection_plugin_rack();
      const bool this_flag = selection.contains(*this);
      const bool other_flag = selection.contains(other);
      if (this_flag != other_flag) {
        return other_flag;
      }
    }
  }
  return get_ref() < other.get_ref();
}

bool Plugin::has_note_index_param() const {
  const PluginInfo *info_ptr = get_plugin_info_ptr();
  return info_ptr != nullptr && info_ptr->get_note_index_ptr() != nullptr;
}

void Plugin::declare() {
  kiv::vorl::ClassDescription<Plugin> &cdm = kiv::vorl::ClassDescription<Plugin>::use();
  cdm.set_name("kiv.tessor.Plugin");
  cdm.push_var_desc(&Plugin::_display_name, "_display_name");
  cdm.push_var_desc(&Plugin::_dsp_identifier, "_dsp_identifier");
  cdm.push_var_desc(&Plugin::_params_global, "_params_global");
  cdm.push_var_desc(&Plugin::_state, "_state");
  cdm.push_var_desc(&Plugin::_bypass_flag, "_bypass_flag");
  cdm.push_var_desc(&Plugin::_gain, "_gain");
  cdm.push_var_desc(&Plugin::_dry_wet, "_dry_wet");
  cdm.push_var_desc(&Plugin::_cue, "_cue");
  cdm.push_var_desc(&Plugin::_pin_conf, "_pin_conf");
  cdm.push_var_desc(&Plugin::_track_arr, "_track_arr");
  cdm.push_var_desc(&Plugin::_pattern_class_coll, "_pattern_class_coll");
  cdm.push_var_desc(&Plugin::_client_data_coll, "_client_data_coll");
  kiv::vorl::ClassDescManager::declare(cdm);
}

namespace {

std::string param_text(PluginScope scope, std::int32_t index, double value) {
  kiv::txt::out::Print text;
  text.print("plugin_scope=%1% param_index=%2% value=%3% ")
      .arg(static_cast<int>(scope))
      .arg(static_cast<int>(index))
      .arg(value);
  return text;
}

} // namespace

bool Plugin::start_recorded() { return Root::start_recorded_below(*this, _tx_session_guard); }

void Plugin::set_scribe_metadata(const std::string &label) { Root::set_scribe_metadata_below(*this, label); }

void Plugin::tx_set_display_name(const std::string &name) {
  if (!start_recorded()) {
    return;
  }
  ext_set_display_name(name);
  set_scribe_metadata("Change Plugin Name");
  _tx_session_guard.commit();
}

bool Plugin::is_vst() const {
  if (!_vst_inited_flag) {
    _vst_flag = get_dsp_identifier().rfind(VST_PREFIX, 0) == 0;
    _vst_inited_flag = true;
  }
  return _vst_flag;
}

void Plugin::cache_track_nbr(std::int64_t &nbr) {
  for (auto it = _track_arr.begin(kiv::vorl::FindMask_CUR); !it.is_end(); ++it) {
    if (it->is_visible()) {
      it->cache_track_nbr(nbr);
    }
  }
}

Track *Plugin::get_track_nbr(std::int64_t nbr) {
  for (auto it = _track_arr.begin(kiv::vorl::FindMask_CUR); !it.is_end(); ++it) {
    if (it->get_track_nbr() == nbr && it->is_visible()) {
      return &*it;
    }
  }
  return nullptr;
}

bool Plugin::is_record_triggered() const {
  for (const Track &track : _track_arr) {
    if (track.is_record_triggered()) {
      return true;
    }
  }
  return false;
}

void Plugin::ext_replace(Plugin &old) {
  while (!old._track_arr.empty(kiv::vorl::FindMask_CUR)) {
    _track_arr.move(old._track_arr, old._track_arr.begin(kiv::vorl::FindMask_CUR), _track_arr.end());
  }
  while (!old._pattern_class_coll.empty(kiv::vorl::FindMask_CUR)) {
    _pattern_class_coll.move(old._pattern_class_coll, old._pattern_class_coll.begin(kiv::vorl::FindMask_CUR));
  }
}

kiv::vorl::Array<Track>::iterator Plugin::ext_insert_track(double units, bool private_flag) {
  return ext_insert_track(_track_arr.end(), units, private_flag);
}

kiv::vorl::Array<Track>::iterator Plugin::ext_insert_track(kiv::vorl::Array<Track>::iterator position, double units,
                                                           bool private_flag) {
  kiv::vorl::Args args;
  args.push(private_flag);
  auto it = _track_arr.insert(position, args);
  if (!it.is_end()) {
    it->ext_set_nbr_track_unit(units);
  }
  return it;
}

double Plugin::get_nbr_track_unit() const {
  double sum = 0.0;
  for (const Track &track : _track_arr) {
    if (!track.is_visible()) {
      continue;
    }
    sum = sum + 0.25;
    // The single-precision value nearest to 1/6, as the views use it.
    sum = (track.get_total_nbr_track_unit() + sum) + static_cast<double>(1.0f / 6.0f);
  }
  return sum;
}

std::int64_t Plugin::get_nbr_track() const {
  std::int64_t count = 0;
  for (const Track &track : _track_arr) {
    count += track.is_visible() ? 1 : 0;
  }
  return count;
}

std::int64_t Plugin::get_nbr_track_public() const {
  std::int64_t count = 0;
  for (const Track &track : _track_arr) {
    count += track._private_flag ? 0 : 1;
  }
  return count;
}

// Pattern classes -----------------------------------------------------------------

kiv::vorl::Collection<PatternClass>::iterator Plugin::ext_add_pattern_class() {
  kiv::vorl::Args none;
  auto it = _pattern_class_coll.insert<PatternClassKbd>(none);
  kiv::vorl::Args group_args;
  group_args.push(get_dsp_identifier());
  (*it)._temporal_event_group_coll.insert<TemporalEventGroupKbdNote>(group_args);
  return it;
}

kiv::vorl::Collection<PatternClass>::iterator Plugin::ext_add_pattern_class(const PatternClass &model) {
  kiv::vorl::ObjectMold mold(model);
  auto it = _pattern_class_coll.paste(mold);
  if (it == _pattern_class_coll.end() || dynamic_cast<PatternClassKbd *>(&*it) == nullptr) {
    return it;
  }
  const std::string identifier = get_dsp_identifier();
  for (TemporalEventGroup &group : (*it)._temporal_event_group_coll) {
    if (auto *notes = dynamic_cast<TemporalEventGroupKbdNote *>(&group)) {
      notes->_dsp_identifier.set(identifier);
    } else if (auto *events = dynamic_cast<TemporalEventGroupKbdMidiEvent *>(&group)) {
      events->_dsp_identifier.set(identifier);
    }
  }
  return it;
}

void Plugin::ext_erase(kiv::vorl::Collection<PatternClass>::iterator it) {
  const std::int64_t class_ref = (*it).get_ref();
  for (Track &track : _track_arr) {
    auto &events = track._temporal_event_coll;
    for (auto event_it = events.begin(); event_it != events.end();) {
      auto current = event_it;
      ++event_it;
      const auto *instance = dynamic_cast<const PatternInstance *>(&*current);
      if (instance != nullptr && instance->_class_ref.get() == class_ref) {
        events.erase(current);
      }
    }
  }
  _pattern_class_coll.erase(it);
}

// Parameters ------------------------------------------------------------------------

std::vector<Plugin::ParamChunk> Plugin::read_chunks() const {
  std::vector<ParamChunk> chunks(get_nbr_params_global());
  if (!chunks.empty()) {
    std::memcpy(chunks.data(), _params_global.get().data(), chunks.size() * sizeof(ParamChunk));
  }
  return chunks;
}

void Plugin::write_chunks(const std::vector<ParamChunk> &chunks) {
  // Bytes past the last whole chunk stay as they are.
  std::vector<std::uint8_t> bytes = _params_global.get();
  if (bytes.size() < chunks.size() * sizeof(ParamChunk)) {
    bytes.resize(chunks.size() * sizeof(ParamChunk));
  }
  if (!chunks.empty()) {
    std::memcpy(bytes.data(), chunks.data(), chunks.size() * sizeof(ParamChunk));
  }
  _params_global.set(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void Plugin::set_drywet(std::int32_t index, double value) {
  switch (index) {
  case 0:
    ext_bypass(value == 1.0);
    break;
  case 1:
    ext_set_dry_wet(value);
    break;
  case 2:
    ext_set_gain(value);
    break;
  default:
    break;
  }
}

double Plugin::get_param(PluginScope scope, std::int32_t index) const {
  if (scope == PluginScope_MAIN) {
    // A negative index would read before the chunks.
    if (index < 0 || static_cast<std::uint32_t>(index) >= get_nbr_params_global()) {
      return 0.0;
    }
    ParamChunk chunk;
    std::memcpy(&chunk, _params_global.get().data() + sizeof(ParamChunk) * static_cast<std::uint32_t>(index),
                sizeof(chunk));
    return chunk._value;
  }
  if (scope == PluginScope_DRYWET) {
    switch (index) {
    case 0:
      return is_bypassed() ? 1.0 : 0.0;
    case 1:
      return get_dry_wet();
    case 2:
      return get_gain();
    default:
      break;
    }
  }
  return 0.0;
}

void Plugin::ext_set_param(PluginScope scope, std::int32_t index, double value) {
  if (scope == PluginScope_MAIN) {
    if (index < 0 || static_cast<std::uint32_t>(index) >= get_nbr_params_global()) {
      return;
    }
    const ParamChunk chunk(value, ParamChunk::Flags_OVERRIDE);
    _params_global.subset(static_cast<std::uint32_t>(index) * sizeof(ParamChunk),
                          reinterpret_cast<const std::uint8_t *>(&chunk), sizeof(chunk));
  } else if (scope == PluginScope_DRYWET) {
    set_drywet(index, value);
  }
}

void Plugin::tx_set_param(PluginScope scope, std::int32_t index, double value) {
  trace_op("kiv::tessor::model::Plugin::tx_set_param", param_text(scope, index, value));
  if (!start_recorded()) {
    return;
  }
  ext_set_param(scope, index, value);
  set_scribe_metadata("Change Parameter Value");
  _tx_session_guard.commit();
}

void Plugin::ext_init_params(const ParamDescList &list) {
  std::vector<ParamChunk> chunks;
  for (const ParamDesc &desc : list) {
    if (desc._plugin_scope == PluginScope_MAIN) {
      if (desc._index < 0 || desc._index >= MAX_PARAM_INDEX) {
        KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Plugin::ext_init_params(): Index %1% is out of range.",
                static_cast<int>(desc._index));
        continue;
      }
      const std::size_t index = static_cast<std::size_t>(desc._index);
      if (chunks.size() < index + 1) {
        chunks.resize(index + 1, ParamChunk(0.0, 0u));
      }
      chunks[index] = ParamChunk(desc._value, 0u);
    } else if (desc._plugin_scope == PluginScope_DRYWET) {
      set_drywet(desc._index, desc._value);
    }
  }
  if (!chunks.empty()) {
    _params_global.set(reinterpret_cast<const std::uint8_t *>(chunks.data()),
                       static_cast<std::uint32_t>(chunks.size() * sizeof(ParamChunk)));
  }
}

void Plugin::get(ParamDescList &list) const {
  const std::vector<ParamChunk> chunks = read_chunks();
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    list.push_back(ParamDesc{PluginScope_MAIN, static_cast<std::int32_t>(i), chunks[i]._value});
  }
  list.push_back(ParamDesc{PluginScope_DRYWET, 0, is_bypassed() ? 1.0 : 0.0});
  list.push_back(ParamDesc{PluginScope_DRYWET, 1, get_dry_wet()});
  list.push_back(ParamDesc{PluginScope_DRYWET, 2, get_gain()});
}

void Plugin::ext_set(const ParamDescList &list) {
  if (list.empty()) {
    return;
  }
  if (list.size() == 1) {
    ext_set_param(list.front()._plugin_scope, list.front()._index, list.front()._value);
  }
  std::vector<ParamChunk> chunks = read_chunks();
  for (const ParamDesc &desc : list) {
    if (desc._plugin_scope == PluginScope_MAIN) {
      if (desc._index >= 0 && static_cast<std::size_t>(desc._index) < chunks.size()) {
        chunks[static_cast<std::size_t>(desc._index)] = ParamChunk(desc._value, ParamChunk::Flags_OVERRIDE);
      }
    } else if (desc._plugin_scope == PluginScope_DRYWET) {
      set_drywet(desc._index, desc._value);
    }
  }
  write_chunks(chunks);
}

void Plugin::ext_reset_params_global() {
  std::vector<ParamChunk> chunks = read_chunks();
  for (ParamChunk &chunk : chunks) {
    chunk._flags = static_cast<std::uint32_t>(chunk._flags) & ~static_cast<std::uint32_t>(ParamChunk::Flags_OVERRIDE);
  }
  if (chunks.empty()) {
    _params_global.clear();
    return;
  }
  write_chunks(chunks);
}

bool Plugin::param_changed(PluginScope, std::int32_t index) const {
  if (_params_global.empty()) {
    return false;
  }
  if (was_inited()) {
    return true;
  }
  if (!_params_global.did_data_change()) {
    return false;
  }
  const std::vector<std::uint8_t> &now = _params_global.get();
  const std::vector<std::uint8_t> &old = _params_global.get_old_data();
  const std::size_t pos = static_cast<std::size_t>(index) * sizeof(ParamChunk);
  if (index < 0 || pos + sizeof(ParamChunk) > now.size()) {
    return false;
  }
  if (pos + sizeof(ParamChunk) > old.size()) {
    return true;
  }
  ParamChunk now_chunk;
  ParamChunk old_chunk;
  std::memcpy(&now_chunk, now.data() + pos, sizeof(ParamChunk));
  std::memcpy(&old_chunk, old.data() + pos, sizeof(ParamChunk));
  return now_chunk != old_chunk;
}

bool Plugin::start_session() {
  trace_op("kiv::tessor::model::Plugin::start_session");
  return start_recorded();
}

void Plugin::session_set_param(PluginScope scope, std::int32_t index, double value) {
  trace_op("kiv::tessor::model::Plugin::session_set_param", param_text(scope, index, value));
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  ext_set_param(scope, index, value);
}

void Plugin::commit_session() {
  trace_op("kiv::tessor::model::Plugin::commit_session");
  set_scribe_metadata("Change Plugin Parameters");
  _tx_session_guard.commit();
}

void Plugin::revert_session() {
  trace_op("kiv::tessor::model::Plugin::revert_session");
  _tx_session_guard.revert();
}

// State -------------------------------------------------------------------------------

void Plugin::ext_set_state(kiv::vorl::Blob &blob, const StateNode *first, int mask, int value) {
  std::vector<const StateNode *> selected;
  for (const StateNode *node = first; node != nullptr; node = node->next_ptr) {
    if ((node->flags & mask) == value) {
      selected.push_back(node);
    }
  }
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint32_t>(selected.size()));
  for (const StateNode *node : selected) {
    const auto key_size = static_cast<std::uint32_t>(node->key_size);
    const auto data_size = static_cast<std::uint32_t>(node->data_size);
    out.write(static_cast<std::int32_t>(node->flags));
    out.write(key_size);
    if (key_size > 0) {
      out.write(static_cast<const std::uint8_t *>(node->key_ptr), key_size);
    }
    out.write(data_size);
    if (data_size > 0) {
      out.write(static_cast<const std::uint8_t *>(node->data_ptr), data_size);
    }
  }
  blob.set(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void Plugin::get_state_nodes(std::vector<StateNode> &nodes, const std::uint8_t *data, std::uint32_t size) {
  nodes.clear();
  if (size == 0 || data == nullptr) {
    return;
  }
  kiv::util::BinaryStreamInput in(data, size);
  std::uint32_t count = 0;
  if (in.read(count) != 0) {
    return;
  }
  // Each node takes at least 12 bytes: a lying count must not allocate.
  if (count > in.size() / 12) {
    return;
  }
  nodes.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    StateNode &node = nodes[i];
    std::int32_t flags = 0;
    std::uint32_t key_size = 0;
    std::uint32_t data_size = 0;
    if (in.read(flags) != 0 || in.read(key_size) != 0 || key_size > in.size()) {
      nodes.clear();
      return;
    }
    node.flags = flags;
    node.key_size = key_size;
    node.key_ptr = in.data();
    in.advance(static_cast<std::int32_t>(key_size));
    if (in.read(data_size) != 0 || data_size > in.size()) {
      nodes.clear();
      return;
    }
    node.data_size = data_size;
    node.data_ptr = in.data();
    in.advance(static_cast<std::int32_t>(data_size));
    node.next_ptr = nullptr;
    if (i > 0) {
      nodes[i - 1].next_ptr = &node;
    }
  }
}

// Per-user settings -------------------------------------------------------------------

ClientPluginData *Plugin::use_self_client_data() const {
  const kiv::vorl::DocumentBase &document = use_document();
  if (auto *cached = document.get_object<ClientPluginData>(_self_client_data_ref)) {
    return cached;
  }
  _self_client_data_ref = 0;
  const int user_id = document.get_user_id();
  for (const ClientPluginData &record : _client_data_coll) {
    if (record.represents(user_id)) {
      _self_client_data_ref = record.get_ref();
      return const_cast<ClientPluginData *>(&record);
    }
  }
  return nullptr;
}

void Plugin::do_update_client_data_cache() {
  if (!is_invalid()) {
    return;
  }
  if (_client_data_coll.is_invalid()) {
    _self_client_data_ref = 0;
    use_self_client_data();
  }
  for (auto it = _track_arr.begin(kiv::vorl::FindMask_ALL); !it.is_end(); ++it) {
    it->update_client_data_cache();
  }
}

ClientPluginData &Plugin::ext_use_self_client_data() {
  if (ClientPluginData *self = use_self_client_data()) {
    return *self;
  }
  kiv::vorl::Args none;
  ClientPluginData &record = *_client_data_coll.insert(none);
  _self_client_data_ref = record.get_ref();
  return record;
}

const kiv::vorl::Blob &Plugin::get_private_state() const {
  const ClientPluginData *self = use_self_client_data();
  return self != nullptr ? self->_state : _state;
}

void Plugin::recorded(const char *label, const std::function<void()> &edit) {
  if (!start_recorded()) {
    return;
  }
  edit();
  set_scribe_metadata(label);
  _tx_session_guard.commit();
}

bool Plugin::is_enabled() const {
  const ClientPluginData *self = use_self_client_data();
  return self == nullptr || self->_enabled_flag;
}

void Plugin::tx_enable(bool flag) {
  kiv::txt::out::Print text;
  text.print("enable_flag=%1% ").arg(static_cast<int>(flag));
  trace_op("kiv::tessor::model::Plugin::tx_enable", text);
  recorded(flag ? "Enable Plugin" : "Disable Plugin", [&] { ext_enable(flag); });
}

bool Plugin::is_raw_cc_record_enabled() const {
  const ClientPluginData *self = use_self_client_data();
  return self == nullptr || self->_record_raw_cc_flag;
}

void Plugin::tx_enable_raw_cc_record(bool flag) {
  kiv::txt::out::Print text;
  text.print("enable_flag=%1% ").arg(static_cast<int>(flag));
  trace_op("kiv::tessor::model::Plugin::tx_enable_raw_cc_record", text);
  recorded(flag ? "Enable Plugin Raw CC Record" : "Disable Plugin Raw CC Record",
           [&] { ext_enable_raw_cc_record(flag); });
}

ClientPluginData::Monitoring Plugin::get_monitoring() const {
  const ClientPluginData *self = use_self_client_data();
  return self != nullptr ? static_cast<ClientPluginData::Monitoring>(self->_monitoring)
                         : ClientPluginData::Monitoring_AUTO;
}

void Plugin::tx_set_monitoring(ClientPluginData::Monitoring value) {
  kiv::txt::out::Print text;
  text.print("monitoring=%1% ").arg(static_cast<int>(value));
  trace_op("kiv::tessor::model::Plugin::tx_set_monitoring", text);
  recorded("Change Monitoring", [&] { ext_set_monitoring(value); });
}

VirtualMidiPort::Type Plugin::get_virtual_midi_port_type() const {
  const ClientPluginData *self = use_self_client_data();
  return self != nullptr ? static_cast<VirtualMidiPort::Type>(self->_virtual_midi_port._type)
                         : VirtualMidiPort::Type_ALL;
}

void Plugin::ext_set_all_midi_devices() { ext_use_self_client_data()._virtual_midi_port.ext_set_all_midi_devices(); }

void Plugin::ext_set_no_midi_device() { ext_use_self_client_data()._virtual_midi_port.ext_set_no_midi_device(); }

void Plugin::ext_set_midi_device(const MidiDevice &device) {
  ext_use_self_client_data()._virtual_midi_port.ext_set_midi_device(device);
}

void Plugin::tx_set_midi_device(const MidiDevice &device) {
  kiv::txt::out::Print text;
  text.print("device_name=%1% api_name=%2% ").arg(device.get_device_name().c_str()).arg(device.get_api_name().c_str());
  trace_op("kiv::tessor::model::Plugin::tx_set_midi_device", text);
  recorded("Change Midi Port", [&] { ext_set_midi_device(device); });
}

const MidiDevice *Plugin::get_midi_device_ptr() const {
  const ClientPluginData *self = use_self_client_data();
  return self != nullptr ? self->_virtual_midi_port.get_midi_device_ptr() : nullptr;
}

bool Plugin::virtual_midi_port_changed() const {
  const ClientPluginData *self = use_self_client_data();
  if (self == nullptr) {
    return false;
  }
  const VirtualMidiPort &port = self->_virtual_midi_port;
  return self->was_inited() || port.type_changed() || port._api_name.did_data_change() ||
         port._device_name.did_data_change();
}

void Plugin::tx_set_all_midi_devices() {
  trace_op("kiv::tessor::model::Plugin::tx_set_all_midi_devices");
  recorded("Change Midi Port", [&] { ext_set_all_midi_devices(); });
}

void Plugin::tx_set_no_midi_device() {
  trace_op("kiv::tessor::model::Plugin::tx_set_no_midi_device");
  recorded("Remove Midi Port", [&] { ext_set_no_midi_device(); });
}

TemporalEvent *Plugin::get_current_event_ptr() const {
  const ClientPluginData *self = use_self_client_data();
  if (self == nullptr || self->_current_event_ref.get() == 0) {
    return nullptr;
  }
  return use_document().get_object<TemporalEvent>(self->_current_event_ref.get());
}

void Plugin::ext_update_current_event(const TemporalEvent &event) {
  const bool kind_ok = dynamic_cast<const Note *>(&event) != nullptr ||
                       dynamic_cast<const MidiEvent *>(&event) != nullptr ||
                       dynamic_cast<const AutomationPoint *>(&event) != nullptr;
  if (!kind_ok || event.get_ancestor_ptr<Plugin>() != this) {
    return;
  }
  ext_use_self_client_data()._current_event_ref = &event;
}

void Plugin::tx_update_current_event(const TemporalEvent &event) {
  kiv::txt::out::Print text;
  text.print("ref=%1% cdm=%2%")
      .arg(static_cast<long long>(event.get_ref()))
      .arg(event.get_cdm() != nullptr ? event.get_cdm()->get_name() : "");
  trace_op("kiv::tessor::model::Plugin::tx_update_current_event", text);
  // Shared, never undone: no record.
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_update_current_event(event);
  _tx_session_guard.commit();
}

void Plugin::tx_clear_current_event() {
  trace_op("kiv::tessor::model::Plugin::tx_clear_current_event");
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_use_self_client_data()._current_event_ref = 0;
  _tx_session_guard.commit();
}

} // namespace kiv::tessor::model
