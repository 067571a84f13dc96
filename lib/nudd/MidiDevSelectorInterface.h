#pragma once

namespace basic {
class ConfKeyMulti;
}

namespace nudd {

class MidiMgr;

// Numbers the MIDI devices of every kind in one list per direction and keeps
// the selection of one input and one output.
class MidiDevSelectorInterface {
public:
  virtual ~MidiDevSelectorInterface() = default;

  // Adds the device keys to (reads them from) the "midi" group.
  virtual int save_settings(basic::ConfKeyMulti &key) = 0;
  virtual int load_settings(const basic::ConfKeyMulti &key) = 0;

  void connect_midi_mgr(MidiMgr &mgr) { _mgr_ptr = &mgr; }
  MidiMgr *use_midi_mgr() const { return _mgr_ptr; }

  // Inputs, then outputs; the first error is returned.
  int scan_devices() {
    int ret = scan_dev_in();
    if (ret == 0) {
      ret = scan_dev_out();
    }
    _scanned_flag = ret == 0;
    return ret;
  }
  bool are_devices_scanned() const { return _scanned_flag; }

protected:
  virtual int scan_dev_in() = 0;
  virtual int scan_dev_out() = 0;

private:
  MidiMgr *_mgr_ptr = nullptr;
  bool _scanned_flag = false;
};

} // namespace nudd
