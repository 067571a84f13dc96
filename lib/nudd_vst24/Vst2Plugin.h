#pragma once

// The object a VST 2.4 host talks to: every host call is turned into calls on
// the plug-in's DSP, its GUI and its bank, and every change made inside the
// plug-in is mirrored to the host under the parameter reservation rules.
//
// Every host entry catches all exceptions and answers a neutral value.

#include "basic/LockFreeBuffer.h"
#include "nudd/BankManager.h"
#include "nudd/ParamPriorityList.h"
#include "nudd/ParamReorder.h"
#include "nudd/PluginCmdInterface.h"
#include "vst2/AudioEffectX.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nudd {

class BkgInterface;
class DspInterface;
class GuiInterface;
class MidiDevSelDispatcher;
class MidiMgr;
class Vst2MidiDevSelComp;
class MidiReceiverInterface;

class Vst2Plugin : public AudioEffectX, public PluginCmdInterface {
public:
  struct StereoIndex {
    std::int32_t _chn_arr[2] = {-1, -1};
  };

  // Takes ownership of dsp_ptr and gui_ptr (which may be null).
  Vst2Plugin(audioMasterCallback audio_master, DspInterface *dsp_ptr, GuiInterface *gui_ptr,
             MidiReceiverInterface *midi_rcv_ptr, const BankManager &bank, std::int32_t unique_id);
  ~Vst2Plugin() override;

  void set_rel_plugin_dir(const std::string &rel_dir) { _rel_plugin_dir = rel_dir; }
  // The settings autoload's result (0 = success).
  int init();
  void set_default_state();
  void restore();

  // -1 when the resource is missing, else the DVPB reader's code.
  static int load_bank_from_rsc(const char *name_0, BankManager &bank);
  void get_plugin_dir(std::string &dir);
  MidiMgr *use_midi_interface() { return _midi_mgr_ptr; }
  Vst2MidiDevSelComp *use_vst_midi_comp() { return _vst_midi_comp_ptr; }
  ParamReorder *use_param_reorder() { return &_param_reorder; }
  DspInterface &use_dsp() { return *_dsp_ptr; }
  GuiInterface *use_gui() { return _gui_ptr; }
  void update_bank_from_gui(const BankManager &bank);
  void update_bank_from_dsp(const BankManager &bank);
  // The bank the DSP published for the GUI, handed over on the editor's
  // thread; false when none is waiting.
  bool deliver_gui_bank();
  void check_automation();
  static int get_nbr_visible_param(const DspInterface &dsp);
  int get_input_index(int pin, int chn) const { return get_index(_in_map, pin, chn); }
  int get_output_index(int pin, int chn) const { return get_index(_out_map, pin, chn); }
  const BankManager &use_host_bank() const { return _host_bank; }

  // PluginCmdInterface
  bool is_param_free(int index, int prio) override;
  bool reserve_param(int index, int prio) override;
  void release_param(int index, int prio) override;
  bool set_param_pi(std::int32_t index, float val, int prio) override;
  bool set_param_host(std::int32_t index, float val, int prio) override;
  bool set_param_pi_and_host(std::int32_t index, float val, int prio) override;
  void set_program_pi_and_host(const ProgramSlot &prog, int prio, bool release_flag, bool to_host_flag) override;

  // AudioEffect / AudioEffectX
  void suspend() override;
  void resume() override;
  void setSampleRate(float rate) override;
  void processReplacing(float **inputs, float **outputs, VstInt32 sample_frames) override;
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void setProgram(VstInt32 program) override;
  void setProgramName(char *name) override;
  void getProgramName(char *name) override;
  void getParameterLabel(VstInt32 index, char *label) override;
  void getParameterDisplay(VstInt32 index, char *text) override;
  void getParameterName(VstInt32 index, char *text) override;
  VstInt32 getChunk(void **data_ptr_ptr, bool is_preset) override;
  VstInt32 setChunk(void *data_ptr, VstInt32 byte_size, bool is_preset) override;
  bool canParameterBeAutomated(VstInt32 index) override;
  bool string2parameter(VstInt32 index, char *text) override;
  bool getParameterProperties(VstInt32 index, VstParameterProperties *p) override;
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char *text) override;
  bool getInputProperties(VstInt32 index, VstPinProperties *p) override;
  bool getOutputProperties(VstInt32 index, VstPinProperties *p) override;
  VstInt32 processEvents(VstEvents *events) override;
  VstInt32 getGetTailSize() override { return 0; }
  bool getEffectName(char *name) override;
  bool getVendorString(char *text) override;
  bool getProductString(char *text) override;
  VstInt32 getVendorVersion() override;
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void *ptr, float opt) override;
  VstInt32 canDo(char *text) override;
  VstPlugCategory getPlugCategory() override;
  bool keysRequired() override { return true; }

  static constexpr int PRIO_HOST_PARAM = 100;
  static constexpr int PRIO_HOST_PROG = 200;
  static constexpr VstIntPtr EXT_ANSWER = 0xbeef;

protected:
  virtual void request_tempo_gui_refresh_from_process(double tempo) = 0;
  virtual void do_get_plugin_dir(std::string &dir) = 0;

  BkgInterface *use_bkg() { return _bkg_ptr; }
  void delete_obj();

private:
  static int get_index(const std::vector<StereoIndex> &map, int pin, int chn);
  void count_nbr_in_out_chn();
  void find_automatable_parameters();
  bool chunk_storage_needed() const;
  void update_vst_info();
  // The internal number of a valid host number, or -1.
  int map_host_param(VstInt32 index) const;
  bool are_params_hidden() const;
  bool get_pin_prop(bool input_flag, VstInt32 index, VstPinProperties *p);

  BankManager _host_bank;
  basic::LockFreeBuffer<BankManager> _bank_buf;
  std::mutex _bank_write_mutex; // writers of the bank exchange, never the audio thread
  ParamPriorityList _prio_list;
  DspInterface *_dsp_ptr = nullptr;
  GuiInterface *_gui_ptr = nullptr;
  MidiReceiverInterface *_midi_rcv_ptr = nullptr;
  // Present only with a MIDI receiver.
  MidiMgr *_midi_mgr_ptr = nullptr;
  MidiDevSelDispatcher *_midi_dev_sel_ptr = nullptr;
  Vst2MidiDevSelComp *_vst_midi_comp_ptr = nullptr;
  BkgInterface *_bkg_ptr = nullptr;
  std::int32_t _nbr_in_chn = 0;
  std::int32_t _nbr_out_chn = 0;
  std::int32_t _automation_threshold = 999999999;
  float _last_tempo = 0;
  std::vector<StereoIndex> _in_map;
  std::vector<StereoIndex> _out_map;
  std::string _rel_plugin_dir;
  ParamReorder _param_reorder;
  std::vector<std::uint8_t> _chunk_buf;
  std::mutex _gesture_mutex; // free-gesture bits and pending gestures
  std::vector<bool> _gesture_free_arr;
  std::vector<std::int32_t> _pending_gesture_arr;
  std::mutex _gui_bank_mutex;
  std::unique_ptr<BankManager> _gui_bank_ptr; // waiting for the editor's thread
};

} // namespace nudd
