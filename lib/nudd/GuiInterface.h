#pragma once

// The contract of every plug-in GUI.

namespace nudd {

class BankManager;
class DspInterface;
class HostGuiInterface;

class GuiInterface {
public:
  virtual ~GuiInterface() = default;
  virtual void init() = 0;
  virtual void set_default_state() = 0;
  virtual void restore() = 0;
  virtual HostGuiInterface &get_host() = 0;
  virtual void set_host(HostGuiInterface &host) = 0;
  virtual DspInterface &get_dsp() = 0;
  virtual void set_dsp(DspInterface &dsp) = 0;
  // The editor window, a sperl::WindowInterface; the GUI owns it from then
  // on and deletes it through that type.
  virtual void set_msg_mgr_ptr(void *win_ptr) = 0;
  virtual void *get_msg_mgr_ptr() = 0;
  virtual void get_max_window_size(int &width, int &height) = 0;
  virtual void get_window_size(int &width, int &height) = 0;
  // 0 = success.
  virtual int open(void *parent_ptr) = 0;
  virtual void close() = 0;
  virtual void set_param(int index, float norm_val, int prio) = 0;
  virtual void set_hidden_param(int index, float norm_val) = 0;
  virtual void update_bank(const BankManager &bank) = 0;
  virtual void set_tempo(float tempo) = 0;
  virtual void set_control_top_layer_pic(int control, int pic) = 0;
};

} // namespace nudd
