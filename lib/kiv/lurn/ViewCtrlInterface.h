#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/smev/Plugin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::lurn {

// One editor (view/controller) of a plug-in.
class ViewCtrlInterface : public virtual DocObjectInterface {
public:
  std::string get_unique_id() const { return do_get_unique_id(); }
  int describe(std::vector<unsigned char> &data) const { return do_describe(data); }
  int get_vendor_specific_data(void *&custom_ptr) const { return do_get_vendor_specific_data(custom_ptr); }
  int get_call_context(void *data_ptr, long max_data_size, long magic_code) const { return do_get_call_context(data_ptr, max_data_size, magic_code); }
  int save_state(std::vector<unsigned char> &chunk, const kiv::smev::Plugin::StateNode *&head_ptr) { return do_save_state(chunk, head_ptr); }
  int load_state(const kiv::smev::Plugin::StateNode *head_ptr) { return do_load_state(head_ptr); }
  int open_gui(void *context_ptr, const char *platform_0) { return do_open_gui(context_ptr, platform_0); }
  int close_gui() { return do_close_gui(); }
  int get_gui_size(long &width, long &height) const { return do_get_gui_size(width, height); }
  int negotiate_gui_size(long &width, long &height, bool set_flag) { return do_negotiate_gui_size(width, height, set_flag); }

protected:
  virtual std::string do_get_unique_id() const = 0;
  virtual int do_describe(std::vector<unsigned char> &data) const = 0;
  virtual int do_get_vendor_specific_data(void *&custom_ptr) const = 0;
  virtual int do_get_call_context(void *data_ptr, long max_data_size, long magic_code) const = 0;
  virtual int do_save_state(std::vector<unsigned char> &chunk, const kiv::smev::Plugin::StateNode *&head_ptr) = 0;
  virtual int do_load_state(const kiv::smev::Plugin::StateNode *head_ptr) = 0;
  virtual int do_open_gui(void *context_ptr, const char *platform_0) = 0;
  virtual int do_close_gui() = 0;
  virtual int do_get_gui_size(long &width, long &height) const = 0;
  virtual int do_negotiate_gui_size(long &width, long &height, bool set_flag) = 0;
};

} // namespace kiv::lurn
