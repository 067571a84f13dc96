#pragma once

namespace sperl {

class ControlInterface;
class MessageInterface;
class MiscMgrInterface;

// What a control asks before and while its value changes. The int is the
// change's priority, passed through untouched.
class EventListenerInterface {
public:
  virtual ~EventListenerInterface() = default;

  virtual void activate() = 0;
  virtual void deactivate() = 0;
  virtual bool can_num_val_be_changed(int priority) = 0;
  virtual bool reserve_num_val(int priority) = 0;
  virtual void release_num_val(int priority) = 0;
  virtual double change_num_val(double val, int priority) = 0;
  virtual double change_num_val_user(double val, int priority) = 0;
  virtual double change_num_val_auto(double val, int priority) = 0;
  virtual void send_custom_event(long code, void *data_ptr) = 0;
  virtual double convert_norm_val_to_ctrl_pos(double val) = 0;
  virtual double convert_ctrl_pos_to_norm_val(double pos) = 0;
  virtual void spy_message_pre(const MessageInterface &msg) = 0;
  virtual void spy_message_post(const MessageInterface &msg) = 0;
  virtual void set_ci(ControlInterface &ctrl) = 0;
  virtual ControlInterface &use_ci() const = 0;
};

// Agrees to everything and lets values through; reports to a misc manager
// when one is set.
class DefaultEventListener : public EventListenerInterface {
public:
  void activate() override {}
  void deactivate() override {}
  bool can_num_val_be_changed(int /*priority*/) override { return true; }
  bool reserve_num_val(int /*priority*/) override { return true; }
  void release_num_val(int /*priority*/) override {}
  double change_num_val(double val, int priority) override;
  double change_num_val_user(double val, int /*priority*/) override { return val; }
  double change_num_val_auto(double val, int /*priority*/) override { return val; }
  void send_custom_event(long /*code*/, void * /*data_ptr*/) override {}
  double convert_norm_val_to_ctrl_pos(double val) override { return val; }
  double convert_ctrl_pos_to_norm_val(double pos) override { return pos; }
  void spy_message_pre(const MessageInterface &msg) override;
  void spy_message_post(const MessageInterface &msg) override;
  void set_ci(ControlInterface &ctrl) override { _ctrl_ptr = &ctrl; }
  // Only after set_ci.
  ControlInterface &use_ci() const override { return *_ctrl_ptr; }
  virtual void set_misc_mgr(MiscMgrInterface &mgr);

private:
  ControlInterface *_ctrl_ptr = nullptr;
  MiscMgrInterface *_misc_mgr_ptr = nullptr;
};

// A plug-in manager that watches one control's messages and value changes.
class MiscMgrInterface {
public:
  virtual ~MiscMgrInterface() = default;

  virtual void misc_change_num_val(double val, int index) = 0;
  virtual void misc_spy_message_pre(const MessageInterface &msg) = 0;
  virtual void misc_spy_message_post(const MessageInterface &msg) = 0;

  void set_listener(EventListenerInterface &listener) { _def_list_ptr = &listener; }
  EventListenerInterface *get_def_list_ptr() const { return _def_list_ptr; }

private:
  EventListenerInterface *_def_list_ptr = nullptr;
};

} // namespace sperl
