#pragma once

// A setting client for the tests of the plug-in framework (basic, nudd):
// saves one data key and records what it loads. Header only; its users link
// kiv_basic.

#include "basic/ConfKeyMulti.h"
#include "basic/SettingClientInterface.h"

#include <stdexcept>
#include <string>
#include <vector>

class SettingClientRecorder : public basic::SettingClientInterface {
public:
  SettingClientRecorder(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}

  std::string _key;
  std::string _value;
  int _save_answer = 0;
  int _load_answer = 0;
  bool _throw_flag = false;
  int _nbr_saves = 0;
  std::vector<std::string> _loaded; // the key's text at each load

protected:
  int do_save_settings(basic::ConfKeyMulti &group) override {
    ++_nbr_saves;
    if (_throw_flag) {
      throw std::runtime_error("SettingClientRecorder::do_save_settings(): Asked to throw.");
    }
    group.set_key_str(_key, _value);
    return _save_answer;
  }
  int do_load_settings(const basic::ConfKeyMulti &group) override {
    if (_throw_flag) {
      throw std::runtime_error("SettingClientRecorder::do_load_settings(): Asked to throw.");
    }
    _loaded.push_back(group.get_key_str(_key));
    return _load_answer;
  }
};
