#pragma once

#include <string>
#include <vector>

namespace basic {
class ConfKeyMulti;
}

namespace nudd {

class MidiInInterface;
class MidiMgr;
class MidiOutInterface;

// Numbers the MIDI devices of every kind in one list per direction and keeps
// the selection of one input and one output. Selection, scanning and
// settings run off the audio thread; a selection first unpublishes the old
// device and waits until no block or send still uses it, so the old device
// is disconnected and freed on the selecting thread, never under the audio
// thread's feet, and the audio thread takes no lock.
class MidiDevSelectorInterface {
public:
  struct Properties {
    std::string name;
    int reserved = 0;
  };

  virtual ~MidiDevSelectorInterface() = default;

  // "port_in" and "port_out" groups with the device "name" ("none" when
  // nothing is selected) and what the device saves.
  virtual int save_settings(basic::ConfKeyMulti &key);
  virtual int load_settings(const basic::ConfKeyMulti &key);
  virtual int init() = 0;
  virtual void restore() = 0;
  virtual int configure_dev_in() = 0;
  virtual int configure_dev_out() = 0;

  void connect_midi_mgr(MidiMgr &mgr) { _mgr_ptr = &mgr; }
  MidiMgr *use_midi_mgr() const { return _mgr_ptr; }

  // Inputs, then outputs; the first error is returned.
  int scan_devices();
  bool are_devices_scanned() const { return _scanned_flag; }

  int get_nbr_dev_in() const { return static_cast<int>(_in_list.size()); }
  const Properties &get_dev_in_prop(int id) const { return _in_list.at(static_cast<std::size_t>(id)); }
  int get_nbr_dev_out() const { return static_cast<int>(_out_list.size()); }
  const Properties &get_dev_out_prop(int id) const { return _out_list.at(static_cast<std::size_t>(id)); }
  int get_dev_in_cur_id() const { return _cur_in_id; }
  int get_dev_out_cur_id() const { return _cur_out_id; }
  const std::vector<Properties> &use_prop_list_in() const { return _in_list; }
  const std::vector<Properties> &use_prop_list_out() const { return _out_list; }

  // An id outside every list selects no device. A device that refuses to
  // disconnect keeps its place and its error is returned.
  int select_dev_in(int id);
  int select_dev_out(int id);
  // By name, ignoring case; an unknown name selects no device.
  int select_dev_in(const std::string &name);
  int select_dev_out(const std::string &name);
  // The first input (the host's MIDI) if any; no output unless asked.
  int select_default_dev(bool in_flag, bool out_flag);
  int select_devices_from_key(const basic::ConfKeyMulti &key);

protected:
  virtual int scan_dev_in() = 0;
  virtual int scan_dev_out() = 0;
  virtual int do_select_dev_in(int id, MidiInInterface *&dev_ptr) = 0;
  virtual int do_select_dev_out(int id, MidiOutInterface *&dev_ptr) = 0;

  void add_prop_in(const Properties &prop) { _in_list.push_back(prop); }
  void add_prop_out(const Properties &prop) { _out_list.push_back(prop); }
  void clear_selection();

private:
  MidiMgr *_mgr_ptr = nullptr;
  std::vector<Properties> _in_list;
  std::vector<Properties> _out_list;
  int _cur_in_id = -1;
  int _cur_out_id = -1;
  bool _scanned_flag = false;
};

} // namespace nudd
