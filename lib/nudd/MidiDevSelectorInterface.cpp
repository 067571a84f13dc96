#include "nudd/MidiDevSelectorInterface.h"

#include "basic/ConfKeyData.h"
#include "basic/ConfKeyMulti.h"
#include "nudd/MidiInInterface.h"
#include "nudd/MidiMgr.h"
#include "nudd/MidiOutInterface.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace nudd {

namespace {

bool equal_ci(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int find_name(const std::vector<MidiDevSelectorInterface::Properties> &list, const std::string &name) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (equal_ci(list[i].name, name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

} // namespace

int MidiDevSelectorInterface::scan_devices() {
  _in_list.clear();
  _out_list.clear();
  int ret = scan_dev_in();
  if (ret == 0) {
    ret = scan_dev_out();
  }
  _scanned_flag = ret == 0;
  return ret;
}

void MidiDevSelectorInterface::clear_selection() {
  _cur_in_id = -1;
  _cur_out_id = -1;
  _in_list.clear();
  _out_list.clear();
  _scanned_flag = false;
}

int MidiDevSelectorInterface::select_dev_in(int id) {
  if (_mgr_ptr == nullptr) {
    return -1;
  }
  auto lock = _mgr_ptr->lock_selection();
  if (MidiInInterface *old_ptr = _mgr_ptr->get_input_device()) {
    // Out of the audio thread's reach before it is disconnected or freed.
    _mgr_ptr->set_input_device(nullptr);
    _mgr_ptr->wait_devices_unused();
    const int ret = old_ptr->disconnect();
    if (ret != 0) {
      _mgr_ptr->set_input_device(old_ptr);
      return ret;
    }
    _cur_in_id = -1;
  }
  MidiInInterface *dev_ptr = nullptr;
  int ret = do_select_dev_in(id, dev_ptr);
  if (ret == 0 && dev_ptr != nullptr) {
    ret = dev_ptr->connect();
  }
  if (ret == 0) {
    _cur_in_id = dev_ptr != nullptr ? id : -1;
    _mgr_ptr->set_input_device(dev_ptr);
  }
  return ret;
}

int MidiDevSelectorInterface::select_dev_out(int id) {
  if (_mgr_ptr == nullptr) {
    return -1;
  }
  auto lock = _mgr_ptr->lock_selection();
  if (MidiOutInterface *old_ptr = _mgr_ptr->get_output_device()) {
    // Out of the audio thread's reach before it is disconnected or freed.
    _mgr_ptr->set_output_device(nullptr);
    _mgr_ptr->wait_devices_unused();
    const int ret = old_ptr->disconnect();
    if (ret != 0) {
      _mgr_ptr->set_output_device(old_ptr);
      return ret;
    }
    _cur_out_id = -1;
  }
  MidiOutInterface *dev_ptr = nullptr;
  int ret = do_select_dev_out(id, dev_ptr);
  if (ret == 0 && dev_ptr != nullptr) {
    ret = dev_ptr->connect();
  }
  if (ret == 0) {
    _cur_out_id = dev_ptr != nullptr ? id : -1;
    _mgr_ptr->set_output_device(dev_ptr);
  }
  return ret;
}

int MidiDevSelectorInterface::select_dev_in(const std::string &name) { return select_dev_in(find_name(_in_list, name)); }

int MidiDevSelectorInterface::select_dev_out(const std::string &name) {
  return select_dev_out(find_name(_out_list, name));
}

int MidiDevSelectorInterface::select_default_dev(bool in_flag, bool out_flag) {
  int ret = 0;
  if (in_flag) {
    ret = select_dev_in(_in_list.empty() ? -1 : 0);
  }
  if (ret == 0 && out_flag) {
    ret = select_dev_out(_out_list.empty() ? -1 : 0);
  }
  return ret;
}

int MidiDevSelectorInterface::select_devices_from_key(const basic::ConfKeyMulti &key) {
  int ret = 0;
  if (key.is_key_existing("port_in/name")) {
    const std::string name = key.get_key_str("port_in/name");
    if (!name.empty()) {
      ret = select_dev_in(name);
    }
  }
  if (ret == 0 && key.is_key_existing("port_out/name")) {
    const std::string name = key.get_key_str("port_out/name");
    if (!name.empty()) {
      ret = select_dev_out(name);
    }
  }
  return ret;
}

int MidiDevSelectorInterface::save_settings(basic::ConfKeyMulti &key) {
  for (const bool in_flag : {true, false}) {
    basic::ConfKeyMulti port(in_flag ? "port_in" : "port_out");
    const int cur_id = in_flag ? _cur_in_id : _cur_out_id;
    const auto &list = in_flag ? _in_list : _out_list;
    MidiDevInterface *dev_ptr = nullptr;
    if (_mgr_ptr != nullptr) {
      dev_ptr = in_flag ? static_cast<MidiDevInterface *>(_mgr_ptr->get_input_device())
                        : static_cast<MidiDevInterface *>(_mgr_ptr->get_output_device());
    }
    if (dev_ptr == nullptr || cur_id < 0 || cur_id >= static_cast<int>(list.size())) {
      port.add_unique(basic::ConfKeyData("name", "none"));
    } else {
      port.add_unique(basic::ConfKeyData("name", list[static_cast<std::size_t>(cur_id)].name));
      const int ret = dev_ptr->save_settings(port);
      if (ret != 0) {
        return ret;
      }
    }
    key.add_unique(port);
  }
  return 0;
}

int MidiDevSelectorInterface::load_settings(const basic::ConfKeyMulti &key) {
  int ret = select_devices_from_key(key);
  if (ret != 0 || _mgr_ptr == nullptr) {
    return ret;
  }
  const int in_index = key.find_index_multi("port_in");
  if (_mgr_ptr->get_input_device() != nullptr && in_index >= 0) {
    ret = _mgr_ptr->get_input_device()->load_settings(static_cast<const basic::ConfKeyMulti &>(key.use_key(in_index)));
  }
  const int out_index = key.find_index_multi("port_out");
  if (ret == 0 && _mgr_ptr->get_output_device() != nullptr && out_index >= 0) {
    ret = _mgr_ptr->get_output_device()->load_settings(
        static_cast<const basic::ConfKeyMulti &>(key.use_key(out_index)));
  }
  return ret;
}

} // namespace nudd
