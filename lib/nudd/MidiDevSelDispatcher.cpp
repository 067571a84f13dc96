#include "nudd/MidiDevSelDispatcher.h"

#include "nudd/MidiDevSelCompInterface.h"

namespace nudd {

int MidiDevSelCompInterface::scan_dev_in(int first_id) {
  const int ret = do_scan_dev_in(first_id);
  _first_in = first_id;
  _nbr_in = _disp_ptr != nullptr ? _disp_ptr->get_nbr_dev_in() - first_id : 0;
  return ret;
}

int MidiDevSelCompInterface::scan_dev_out(int first_id) {
  const int ret = do_scan_dev_out(first_id);
  _first_out = first_id;
  _nbr_out = _disp_ptr != nullptr ? _disp_ptr->get_nbr_dev_out() - first_id : 0;
  return ret;
}

void MidiDevSelCompInterface::restore() {
  do_restore();
  _first_in = -1;
  _nbr_in = 0;
  _first_out = -1;
  _nbr_out = 0;
}

void MidiDevSelDispatcher::register_dev_list(MidiDevSelCompInterface &comp) {
  _comp_list.push_back(&comp);
  comp.register_ack(*this);
}

int MidiDevSelDispatcher::init() {
  for (auto *comp_ptr : _comp_list) {
    const int ret = comp_ptr->init();
    if (ret != 0) {
      return ret;
    }
  }
  _init_flag = true;
  return 0;
}

void MidiDevSelDispatcher::restore() {
  for (auto *comp_ptr : _comp_list) {
    comp_ptr->restore();
  }
  _init_flag = false;
  clear_selection();
}

int MidiDevSelDispatcher::configure_dev_in() {
  for (auto *comp_ptr : _comp_list) {
    const int ret = comp_ptr->configure_dev_in(get_dev_in_cur_id());
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

int MidiDevSelDispatcher::configure_dev_out() {
  for (auto *comp_ptr : _comp_list) {
    const int ret = comp_ptr->configure_dev_out(get_dev_out_cur_id());
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

int MidiDevSelDispatcher::scan_dev_in() {
  for (auto *comp_ptr : _comp_list) {
    const int ret = comp_ptr->scan_dev_in(get_nbr_dev_in());
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

int MidiDevSelDispatcher::scan_dev_out() {
  for (auto *comp_ptr : _comp_list) {
    const int ret = comp_ptr->scan_dev_out(get_nbr_dev_out());
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

int MidiDevSelDispatcher::do_select_dev_in(int id, MidiInInterface *&dev_ptr) {
  dev_ptr = nullptr;
  for (auto *comp_ptr : _comp_list) {
    int ret = 0;
    if (comp_ptr->is_in_range_in(id)) {
      ret = comp_ptr->select_dev_in(id, dev_ptr);
    } else {
      comp_ptr->remove_dev_in();
    }
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

int MidiDevSelDispatcher::do_select_dev_out(int id, MidiOutInterface *&dev_ptr) {
  dev_ptr = nullptr;
  for (auto *comp_ptr : _comp_list) {
    int ret = 0;
    if (comp_ptr->is_in_range_out(id)) {
      ret = comp_ptr->select_dev_out(id, dev_ptr);
    } else {
      comp_ptr->remove_dev_out();
    }
    if (ret != 0) {
      return ret;
    }
  }
  return 0;
}

} // namespace nudd
