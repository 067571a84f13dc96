#pragma once

// The plug-in commands the host views forward to: parameter reservation and
// changes mirrored to the host. Parameter numbers are internal ones.

#include <cstdint>

namespace nudd {

class ProgramSlot;

class PluginCmdInterface {
public:
  virtual ~PluginCmdInterface() = default;
  virtual bool is_param_free(int index, int prio) = 0;
  virtual bool reserve_param(int index, int prio) = 0;
  virtual void release_param(int index, int prio) = 0;
  virtual bool set_param_pi(std::int32_t index, float val, int prio) = 0;
  virtual bool set_param_host(std::int32_t index, float val, int prio) = 0;
  virtual bool set_param_pi_and_host(std::int32_t index, float val, int prio) = 0;
  virtual void set_program_pi_and_host(const ProgramSlot &prog, int prio, bool release_flag, bool to_host_flag) = 0;
};

} // namespace nudd
