// The root's signals that carry no record of their own: commands and notices
// between the main program's and the engine's replicas, and requests to the
// collaboration server. Payloads are big-endian, written with the binary
// stream writer.

#include "kiv/tessor/model/Root.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"

namespace kiv::tessor::model {

namespace {

using BytesSptr = kiv::mem::SharedPtr<std::vector<std::uint8_t>>;

// The payload as the signal takes it: null when empty.
BytesSptr payload_of(std::vector<std::uint8_t> &&bytes) {
  return bytes.empty() ? BytesSptr() : BytesSptr(new std::vector<std::uint8_t>(std::move(bytes)));
}

template <class Write> BytesSptr make_payload(Write write) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  write(out);
  return payload_of(std::move(bytes));
}

void write_texts(kiv::util::BinaryStreamOutput &out, const std::set<std::string> &texts) {
  out.write(static_cast<std::uint32_t>(texts.size()));
  for (const std::string &text : texts) {
    out.write(text);
  }
}

void write_block(kiv::util::BinaryStreamOutput &out, const std::vector<std::uint8_t> &block) {
  out.write(static_cast<std::uint32_t>(block.size()));
  if (!block.empty()) {
    out.write(block.data(), static_cast<std::uint32_t>(block.size()));
  }
}

} // namespace

bool Root::send_local(Signal signal, const BytesSptr &data_sptr) const {
  return send_signal(static_cast<std::uint32_t>(signal), data_sptr);
}

bool Root::send_server(Signal signal, const BytesSptr &data_sptr) const {
  return send_signal_server(static_cast<std::uint32_t>(signal), data_sptr);
}

void Root::signal_init_gui() { send_local(Signal_INIT_GUI, BytesSptr()); }
void Root::signal_init_audio_midi() { send_local(Signal_INIT_AUDIO_MIDI, BytesSptr()); }

void Root::signal_open_preferences_dialog(PrefDialogTab tab) {
  send_local(Signal_OPEN_PREFERENCES_DIALOG,
             make_payload([tab](auto &out) { out.write(static_cast<std::uint8_t>(tab)); }));
}

void Root::signal_save_audio_config() { send_local(Signal_SAVE_AUDIO_CONFIG, BytesSptr()); }
void Root::signal_rescan_vst() { send_local(Signal_RESCAN_VST, BytesSptr()); }

void Root::signal_new_available_plugins(const std::list<PluginInfo> &infos) {
  send_local(Signal_NEW_AVAILABLE_PLUGINS, make_payload([&](auto &out) {
               PluginInfoRepository::prepare_signal_new_available_plugins(out, infos);
             }));
}

void Root::signal_plugin_alias(const std::string &id, const std::string &alias) {
  send_local(Signal_NEW_AVAILABLE_PLUGINS, make_payload([&](auto &out) {
               PluginInfoRepository::prepare_signal_plugin_alias(out, id, alias);
             }));
}

void Root::signal_open_inspector() { send_local(Signal_OPEN_INSPECTOR, BytesSptr()); }

void Root::signal_create_done(std::int32_t tx_id) {
  send_local(Signal_CREATE_PLUGIN_DONE, make_payload([tx_id](auto &out) { out.write(tx_id); }));
}

void Root::signal_display_config_changed() { send_local(Signal_DISPLAY_CONFIG_CHANGED, BytesSptr()); }
void Root::signal_edit_config_changed() { send_local(Signal_EDIT_CONFIG_CHANGED, BytesSptr()); }
void Root::signal_add_snapshot() { send_local(Signal_ADD_SNAPSHOT, BytesSptr()); }
void Root::signal_update_snapshot_list() { send_local(Signal_UPDATE_SNAPSHOT_LIST, BytesSptr()); }
void Root::signal_crash_audio_engine() { send_local(Signal_CRASH_AUDIO_ENGINE, BytesSptr()); }
void Root::signal_toggle_soundcloud_control() { send_local(Signal_TOGGLE_SOUNDCLOUD_CONTROL, BytesSptr()); }
void Root::signal_soundcloud_auth() { send_local(Signal_SOUNDCLOUD_AUTH, BytesSptr()); }

void Root::signal_show_guest(bool flag) {
  send_local(Signal_SHOW_GUEST, make_payload([flag](auto &out) { out.write(flag); }));
}

void Root::signal_plugin_loading(const std::string &id, std::uint32_t number, std::uint32_t count) {
  send_local(Signal_PLUGIN_LOADING, make_payload([&](auto &out) {
               out.write(id);
               out.write(number);
               out.write(count);
             }));
}

void Root::signal_plugin_loaded(const std::string &id, std::uint32_t number, std::uint32_t count) {
  send_local(Signal_PLUGIN_LOADED, make_payload([&](auto &out) {
               out.write(id);
               out.write(number);
               out.write(count);
             }));
}

void Root::signal_all_plugins_loaded() { send_local(Signal_ALL_PLUGINS_LOADED, BytesSptr()); }

void Root::signal_blob_dl_add_task() {
  send_local(Signal_BLOB_DL_INC, make_payload([](auto &out) { out.write(std::int32_t{1}); }));
}

void Root::signal_blob_dl_remove_task() {
  send_local(Signal_BLOB_DL_INC, make_payload([](auto &out) { out.write(std::int32_t{-1}); }));
}

void Root::signal_blob_ul_add_task(std::uint32_t count) {
  send_local(Signal_BLOB_UL_INC, make_payload([count](auto &out) { out.write(static_cast<std::int32_t>(count)); }));
}

void Root::signal_blob_ul_remove_task() {
  send_local(Signal_BLOB_UL_INC, make_payload([](auto &out) { out.write(std::int32_t{-1}); }));
}

void Root::signal_guest_ui_event(const std::vector<std::uint8_t> &events) {
  send_local(Signal_GUEST_UI_EVENT, make_payload([&](auto &out) { write_block(out, events); }));
}

void Root::signal_server_sign_put(const std::set<std::string> &keys) {
  send_server(Signal_SERVER_SIGN_PUT, make_payload([&](auto &out) { write_texts(out, keys); }));
}

void Root::signal_server_sign_get(const std::set<std::string> &keys) {
  send_server(Signal_SERVER_SIGN_GET, make_payload([&](auto &out) { write_texts(out, keys); }));
}

void Root::signal_server_make_snapshot(const std::string &description, const std::vector<std::uint8_t> &screenshot,
                                       const std::vector<std::uint8_t> &preview) {
  send_server(Signal_SERVER_MAKE_SNAPSHOT, make_payload([&](auto &out) {
                out.write(description);
                write_block(out, screenshot);
                write_block(out, preview);
              }));
}

void Root::signal_server_list_snapshot() { send_server(Signal_SERVER_LIST_SNAPSHOT, BytesSptr()); }

void Root::signal_server_preview_snapshot(const std::string &timestamp) {
  send_server(Signal_SERVER_PREVIEW_SNAPSHOT, make_payload([&](auto &out) { out.write(timestamp); }));
}

void Root::signal_server_restore_snapshot(const std::string &timestamp) {
  send_server(Signal_SERVER_RESTORE_SNAPSHOT, make_payload([&](auto &out) { out.write(timestamp); }));
}

bool Root::signal_audio_engine_rt_info(const AudioEngineRTInfo &info) {
  return send_local(Signal_AUDIO_ENGINE_RT_INFO, make_payload([&](auto &out) { info.write(out); }));
}

void Root::get_signal_server_sign_data(std::list<SignData> &list, const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  std::uint32_t count = 0;
  if (in.read(count) != 0) {
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    SignData sign_data;
    if (sign_data.read(in) != 0) {
      return;
    }
    list.push_back(std::move(sign_data));
  }
}

void Root::get_signal_server_list_snapshot(SnapshotDataList &list, const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  list.read(in);
}

void Root::get_signal_server_preview_snapshot(std::string &timestamp, std::vector<std::uint8_t> &screenshot,
                                              const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  if (in.read(timestamp) != 0) {
    return;
  }
  screenshot.clear();
  std::uint32_t size = 0;
  const std::uint8_t *bytes_ptr = nullptr;
  if (in.read(size) == 0 && in.read(bytes_ptr, size) == 0) {
    screenshot.assign(bytes_ptr, bytes_ptr + size);
  }
}

void Root::get_signal_audio_engine_rt_info(AudioEngineRTInfo &info, const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  info.read(in);
}

} // namespace kiv::tessor::model
