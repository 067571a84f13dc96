#include "kiv/tessor/model/PatternInstanceTape.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/Sample.h"

#include <typeinfo>

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PatternInstanceTape::PatternInstanceTape(kiv::vorl::DocumentBase &document)
    : PatternInstance(document), _fade_in_duration(document), _fade_out_duration(document), _volume_lin(document) {}

void PatternInstanceTape::ctor(kiv::vorl::Args &) { _volume_lin = 1.0; }

void PatternInstanceTape::declare() {
  kiv::vorl::ClassDescription<PatternInstanceTape> &cdm = kiv::vorl::ClassDescription<PatternInstanceTape>::use();
  cdm.set_name("kiv.tessor.PatternInstanceTape");
  cdm.inherit<PatternInstance>();
  cdm.push_var_desc(&PatternInstanceTape::_fade_in_duration, "_fade_in_duration");
  cdm.push_var_desc(&PatternInstanceTape::_fade_out_duration, "_fade_out_duration");
  cdm.push_var_desc(&PatternInstanceTape::_volume_lin, "_volume_lin");
  kiv::vorl::ClassDescManager::declare(cdm);
}

PatternClassTape &PatternInstanceTape::get_pattern_class() const {
  auto *pattern_class = dynamic_cast<PatternClassTape *>(&PatternInstance::get_pattern_class());
  if (pattern_class == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "PatternInstance::get_pattern_class () : no pattern class");
    throw std::bad_cast();
  }
  return *pattern_class;
}

void PatternInstanceTape::ext_set_class(PatternClassTape &pattern_class) { ext_point_at(pattern_class); }

Sample &PatternInstanceTape::get_sample() const { return get_pattern_class().get_sample(); }

void PatternInstanceTape::intersect_fade_in_delta_range(Range<double> &range) const {
  range.raise_min(-get_fade_in());
  range.lower_max(get_duration() - get_fade_in());
}

void PatternInstanceTape::intersect_fade_out_delta_range(Range<double> &range) const {
  range.raise_min(-get_fade_out());
  range.lower_max(get_duration() - get_fade_out());
}

void PatternInstanceTape::intersect_volume_delta_range(Range<double> &range) const {
  range.raise_min(-get_volume());
  range.lower_max(MAX_VOLUME - get_volume());
}

} // namespace kiv::tessor::model
