#pragma once

// DSP mixin keeping the registered parameters and the time unit, and
// knowing the plug-in's preference path.

#include "basic/SharedPtr.h"
#include "nudd/DspInterface.h"
#include "nudd/NormalizedParamInterface.h"
#include "nudd/TimeUnit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nudd {

class PluginInternal : public virtual DspInterface {
public:
  using ParamSPtr = basic::SharedPtr<NormalizedParamInterface>;

  // index: negative appends; else it must be the next number.
  virtual void register_param(ParamSPtr param_sptr, int index);
  virtual TimeUnit &get_time_unit() { return _time_unit; }
  // "Dranvek/" and the "plugin_name" property.
  virtual std::string get_pref_path() const;

  int get_next_param_id() const { return _nbr_param; }
  void restore_plugin_internal();

  int get_nbr_param() const override { return _nbr_param; }
  NormalizedParamInterface &get_param_ref(int index) override {
    return *_param_arr.at(static_cast<size_t>(index));
  }
  void do_get_program_parameters(ProgramSlot &prog) override;

private:
  std::vector<ParamSPtr> _param_arr;
  std::int32_t _nbr_param = 0;
  TimeUnit _time_unit;
};

} // namespace nudd
