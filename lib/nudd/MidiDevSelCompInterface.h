#pragma once

namespace nudd {

class MidiDevSelDispatcher;
class MidiInInterface;
class MidiOutInterface;

// One kind of MIDI device (the host's stream, system ports): lists its
// devices into the dispatcher's lists and hands out device objects for the
// global ids in its range.
class MidiDevSelCompInterface {
public:
  virtual ~MidiDevSelCompInterface() = default;
  virtual int init() { return 0; }

  void register_ack(MidiDevSelDispatcher &disp) { _disp_ptr = &disp; }
  MidiDevSelDispatcher *use_dispatcher() const { return _disp_ptr; }

  // Appends the devices; first_id is the list length before.
  int scan_dev_in(int first_id);
  int scan_dev_out(int first_id);
  int get_start_id_in() const { return _first_in; }
  int get_nbr_dev_in() const { return _nbr_in; }
  int get_start_id_out() const { return _first_out; }
  int get_nbr_dev_out() const { return _nbr_out; }
  bool is_in_range_in(int id) const { return _first_in >= 0 && id >= _first_in && id < _first_in + _nbr_in; }
  bool is_in_range_out(int id) const { return _first_out >= 0 && id >= _first_out && id < _first_out + _nbr_out; }
  int configure_dev_in(int id) { return is_in_range_in(id) ? do_configure_dev_in(id) : 0; }
  int configure_dev_out(int id) { return is_in_range_out(id) ? do_configure_dev_out(id) : 0; }
  int select_dev_in(int id, MidiInInterface *&dev_ptr) { return do_select_dev_in(id, dev_ptr); }
  int select_dev_out(int id, MidiOutInterface *&dev_ptr) { return do_select_dev_out(id, dev_ptr); }
  void remove_dev_in() { do_remove_dev_in(); }
  void remove_dev_out() { do_remove_dev_out(); }
  void restore();

protected:
  virtual void do_restore() {}
  virtual int do_configure_dev_in(int /*id*/) { return 0; }
  virtual int do_configure_dev_out(int /*id*/) { return 0; }
  // Adds the devices with the dispatcher's add_dev_in / add_dev_out.
  virtual int do_scan_dev_in(int first_id) = 0;
  virtual int do_scan_dev_out(int first_id) = 0;
  virtual int do_select_dev_in(int id, MidiInInterface *&dev_ptr) = 0;
  virtual int do_select_dev_out(int id, MidiOutInterface *&dev_ptr) = 0;
  virtual void do_remove_dev_in() {}
  virtual void do_remove_dev_out() {}

private:
  MidiDevSelDispatcher *_disp_ptr = nullptr;
  int _first_in = -1;
  int _nbr_in = 0;
  int _first_out = -1;
  int _nbr_out = 0;
};

} // namespace nudd
