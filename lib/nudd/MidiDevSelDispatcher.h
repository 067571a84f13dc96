#pragma once

#include "nudd/MidiDevSelectorInterface.h"

#include <vector>

namespace nudd {

class MidiDevSelCompInterface;

// The selector over every registered device component, numbered in
// registration order (the host's devices first).
class MidiDevSelDispatcher : public MidiDevSelectorInterface {
public:
  // Does not own the component.
  void register_dev_list(MidiDevSelCompInterface &comp);
  void add_dev_in(const Properties &prop) { add_prop_in(prop); }
  void add_dev_out(const Properties &prop) { add_prop_out(prop); }
  bool is_initialised() const { return _init_flag; }

  int init() override;
  void restore() override;
  int configure_dev_in() override;
  int configure_dev_out() override;

protected:
  int scan_dev_in() override;
  int scan_dev_out() override;
  int do_select_dev_in(int id, MidiInInterface *&dev_ptr) override;
  int do_select_dev_out(int id, MidiOutInterface *&dev_ptr) override;

private:
  std::vector<MidiDevSelCompInterface *> _comp_list;
  bool _init_flag = false;
};

} // namespace nudd
