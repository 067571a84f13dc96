#pragma once

#include "kiv/util/Delegate.h"
#include "kiv/zarn/Key.h"
#include "kiv/zarn/MenuContainer.h"

#include <string>

namespace kiv::zarn {

// A chosen command; a container so that any item can hold a submenu. The
// tracked setters change nothing for an equal value; a change marks the
// item and its ancestors modified along with its own flag. Delegates take a
// MenuEvent reference.
class MenuItem : public MenuContainer {
public:
  ~MenuItem() override = default;

  void set_title(const std::string &title);
  void mark(bool flag);
  void enable(bool flag);
  void set_keystroke(const Key &key);
  void set_std_id(MenuStdId std_id);
  void bind(const kiv::util::Delegate &delegate);
  void unbind();

  // Untracked: a focused component lends its handler for a while.
  void bind_std_id(const kiv::util::Delegate &delegate) { _std_id_delegate = delegate; }
  void unbind_std_id() { _std_id_delegate.reset(); }
  void set_quit() { _quit_flag = true; }
  void set_preferences() { _preferences_flag = true; }
  void set_user_data(void *user_data_ptr) { _user_data_ptr = user_data_ptr; }

  const std::string &get_title() const { return _title; }
  bool is_marked() const { return _mark_flag; }
  bool is_enabled() const { return _enable_flag; }
  const Key &get_keystroke() const { return _keystroke; }
  MenuStdId get_std_id() const { return _std_id; }
  const kiv::util::Delegate &use_std_id_delegate() const { return _std_id_delegate; }
  const kiv::util::Delegate &use_delegate() const { return _delegate; }
  bool is_quit() const { return _quit_flag; }
  bool is_preferences() const { return _preferences_flag; }
  void *get_user_data() const { return _user_data_ptr; }

  bool was_title_modified() const { return _title_modified_flag; }
  bool was_mark_modified() const { return _mark_modified_flag; }
  bool was_enable_modified() const { return _enable_modified_flag; }
  bool was_keystroke_modified() const { return _keystroke_modified_flag; }
  bool was_std_id_modified() const { return _std_id_modified_flag; }
  bool was_delegate_modified() const { return _delegate_modified_flag; }

  void synchronize() override;

private:
  friend class MenuContainer;
  explicit MenuItem(MenuContainer *parent_ptr) : MenuContainer(parent_ptr) {}

  std::string _title;
  bool _title_modified_flag = false;
  bool _mark_flag = false;
  bool _mark_modified_flag = false;
  bool _enable_flag = true;
  bool _enable_modified_flag = false;
  Key _keystroke;
  bool _keystroke_modified_flag = false;
  MenuStdId _std_id = MenuStdId_NONE;
  bool _std_id_modified_flag = false;
  kiv::util::Delegate _std_id_delegate;
  kiv::util::Delegate _delegate;
  bool _delegate_modified_flag = false;
  bool _quit_flag = false;
  bool _preferences_flag = false;
  void *_user_data_ptr = nullptr;
};

} // namespace kiv::zarn
