#pragma once

namespace basic {
class ConfKeyMulti;
}

namespace nudd {

class DspInterface;
class MidiMgr;
class MidiReceiverInterface;

// A MIDI input or output device as the manager drives it: connected when
// selected, disconnected when dropped, given process_pre and process_post
// around every audio block.
class MidiDevInterface {
public:
  virtual ~MidiDevInterface() = default;

  // The device's own keys, added to (read from) the device's group.
  virtual int save_settings(basic::ConfKeyMulti & /*key*/) { return 0; }
  virtual int load_settings(const basic::ConfKeyMulti & /*key*/) { return 0; }
  virtual int init() { return 0; }
  virtual void restore() {}
  virtual int connect() = 0;
  virtual int disconnect() = 0;
  virtual void process_pre() = 0;
  virtual void process_post() = 0;

  // Takes the DSP and the MIDI client from the manager.
  void set_midi_mgr(MidiMgr &mgr);
  MidiMgr *use_midi_mgr() const { return _mgr_ptr; }
  DspInterface *use_dsp() const { return _dsp_ptr; }
  MidiReceiverInterface *use_midi_client() const { return _client_ptr; }

private:
  MidiMgr *_mgr_ptr = nullptr;
  DspInterface *_dsp_ptr = nullptr;
  MidiReceiverInterface *_client_ptr = nullptr;
};

} // namespace nudd
