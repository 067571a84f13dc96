#include "nudd/ModChannel.h"

#include <algorithm>
#include <atomic>

namespace nudd {

namespace {
std::atomic<std::int32_t> id_counter{0};
}

std::int32_t ModBase::generate_id() { return ++id_counter; }

void ModSrc::set_value(float value, long note_id, bool force) {
  if (!force && value == _value && note_id == _note_id) {
    return;
  }
  _value = value;
  _note_id = note_id;
  value_changed();
}

void ModSrc::value_changed() {
  if (_chn_ptr != nullptr) {
    _chn_ptr->value_changed();
  }
}

void ModDest::set_channel(ModChannel *chn_ptr) {
  _chn_ptr = chn_ptr;
  if (_cont_ptr != nullptr) {
    _cont_ptr->dest_connection_changed(*this);
  }
}

void ModDest::activate(bool flag) {
  if (flag == _active_flag) {
    return;
  }
  _active_flag = flag;
  if (_chn_ptr != nullptr) {
    _chn_ptr->dest_activity_changed(*this);
  }
}

float ModDest::get_value() const { return _chn_ptr != nullptr ? _chn_ptr->get_value() : 0.0f; }

long ModDest::get_note_id() const { return _chn_ptr != nullptr ? _chn_ptr->get_note_id() : -1; }

void ModDest::value_changed() {
  if (_cont_ptr != nullptr) {
    _cont_ptr->mod_value_changed(*this);
  }
}

void ModChannel::set_source(ModSrc *src_ptr) {
  _src_ptr = src_ptr;
  if (_src_ptr != nullptr) {
    _src_ptr->set_channel(this);
    check_status();
  }
}

bool ModChannel::add_dest(ModDest *dest_ptr) {
  if (dest_ptr == nullptr || std::find(_dest_arr.begin(), _dest_arr.end(), dest_ptr) != _dest_arr.end()) {
    return false;
  }
  _dest_arr.push_back(dest_ptr);
  dest_ptr->set_channel(this);
  check_status();
  return true;
}

bool ModChannel::remove_dest(ModDest *dest_ptr) {
  const auto it = std::find(_dest_arr.begin(), _dest_arr.end(), dest_ptr);
  if (it == _dest_arr.end()) {
    check_status();
    return false;
  }
  dest_ptr->set_channel(nullptr);
  _dest_arr.erase(it);
  check_status();
  return true;
}

void ModChannel::value_changed() {
  for (ModDest *dest_ptr : _dest_arr) {
    if (ModDestContainerInterface *cont_ptr = dest_ptr->use_container()) {
      cont_ptr->mod_value_changed(*dest_ptr);
    }
  }
}

void ModChannel::check_status() {
  if (_cont_ptr == nullptr) {
    return;
  }
  const bool active = _src_ptr != nullptr && !_dest_arr.empty() && _src_ptr->is_active() &&
                      std::any_of(_dest_arr.begin(), _dest_arr.end(), [](const ModDest *d) { return d->is_active(); });
  if (active != _status) {
    _status = active;
    _cont_ptr->channel_status_changed();
  }
}

void ModChannel::restore() {
  if (_src_ptr != nullptr) {
    _src_ptr->set_channel(nullptr);
  }
  _src_ptr = nullptr;
  _cont_ptr = nullptr;
  _status = true;
  for (ModDest *dest_ptr : _dest_arr) {
    dest_ptr->set_channel(nullptr);
  }
  std::vector<ModDest *>().swap(_dest_arr);
}

void ModWrapperBase::tick(long nbr_spl) {
  do_tick(nbr_spl, &_raw, &_amount);
  _value = _raw * _amount;
  tick_probe(nbr_spl, _raw, _amount);
}

void ModWrapperBase::tick_probe(long nbr_spl, float raw, float amount) {
  if (_probe_ptr != nullptr) {
    _probe_ptr->probe(nbr_spl, raw, amount);
  }
}

} // namespace nudd
