#include "kiv/tessor/model/ClientData.h"

#include "kiv/mon/Monitor.h"
#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/SigMap.h"
#include "kiv/tessor/model/SignatureMap.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"
#include "kiv/vorl/object/EnumDescManager.h"
#include "kiv/vorl/object/EnumDescription.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <typeinfo>

namespace kiv::tessor::model {

ClientData::ClientData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _user_name(document), _focus_region(document), _primary_tool_cue(document),
      _momentary_tool_cue(document), _tool_state_cue(document), _current_pattern_instance_cue(document),
      _snap_flag(document), _snap_time(document), _snap_relative_flag(document), _snap_adaptative_flag(document),
      _click_flag(document), _click_freq(document), _click_norm_vol(document), _selection_sequence(document),
      _selection_plugin_rack(document), _selection_inspector(document), _view_layout_info(document),
      _view_sequence_info(document), _view_plugin_rack_info(document), _view_mix_info(document),
      _view_inspector_info(document), _playhead_info(document), _soundcloud_info(document),
      _tx_session_guard(document) {
  _user_name.set_inline(true);
  _user_name.push_encoder_escaped_ascii();
  require_sync_operations();
}

void ClientData::ctor(kiv::vorl::Args &args) {
  _user_name.ctor(args);
  _view_layout_info.ctor(args);
  _view_sequence_info.ctor(args);
  _view_plugin_rack_info.ctor(args);
  _view_mix_info.ctor(args);
  _playhead_info.ctor(args);
  _snap_flag = true;
  _snap_time = 0.25;
  _snap_relative_flag = true;
  _snap_adaptative_flag = true;
  _click_flag = false;
  _click_freq = 4;
  _click_norm_vol = 1.0;
}

bool ClientData::operator<(const ClientData &other) const { return get_ref() < other.get_ref(); }

void ClientData::declare() {
  kiv::vorl::EnumDescription<ClientData::FocusRegion> &desc =
      kiv::vorl::EnumDescription<ClientData::FocusRegion>::use();
  desc.set_name("kiv.tessor.ClientData.FocusRegion");
  desc.push_enum_desc(FocusRegion_SEQUENCE, "FocusRegion_SEQUENCE");
  desc.push_enum_desc(FocusRegion_PLUGIN_RACK, "FocusRegion_PLUGIN_RACK");
  desc.push_enum_desc(FocusRegion_INSPECTOR, "FocusRegion_INSPECTOR");
  desc.push_enum_desc(FocusRegion_MIX, "FocusRegion_MIX");
  kiv::vorl::EnumDescManager::declare(desc);
  kiv::vorl::ClassDescription<ClientData> &cdm = kiv::vorl::ClassDescription<ClientData>::use();
  cdm.set_name("kiv.tessor.ClientData");
  cdm.push_var_desc(&ClientData::_user_name, "_user_name");
  cdm.push_var_desc(&ClientData::_focus_region, "_focus_region");
  cdm.push_var_desc(&ClientData::_primary_tool_cue, "_primary_tool_cue");
  cdm.push_var_desc(&ClientData::_momentary_tool_cue, "_momentary_tool_cue");
  cdm.push_var_desc(&ClientData::_tool_state_cue, "_tool_state_cue");
  cdm.push_var_desc(&ClientData::_current_pattern_instance_cue, "_current_pattern_instance_cue");
  cdm.push_var_desc(&ClientData::_snap_flag, "_snap_flag");
  cdm.push_var_desc(&ClientData::_snap_time, "_snap_time");
  cdm.push_var_desc(&ClientData::_snap_relative_flag, "_snap_relative_flag");
  cdm.push_var_desc(&ClientData::_snap_adaptative_flag, "_snap_adaptative_flag");
  cdm.push_var_desc(&ClientData::_click_flag, "_click_flag");
  cdm.push_var_desc(&ClientData::_click_freq, "_click_freq");
  cdm.push_var_desc(&ClientData::_click_norm_vol, "_click_norm_vol");
  cdm.push_var_desc(&ClientData::_selection_sequence, "_selection_sequence");
  cdm.push_var_desc(&ClientData::_selection_plugin_rack, "_selection_plugin_rack");
  cdm.push_var_desc(&ClientData::_selection_inspector, "_selection_inspector");
  cdm.push_var_desc(&ClientData::_view_layout_info, "_view_layout_info");
  cdm.push_var_desc(&ClientData::_view_sequence_info, "_view_sequence_info");
  cdm.push_var_desc(&ClientData::_view_plugin_rack_info, "_view_plugin_rack_info");
  cdm.push_var_desc(&ClientData::_view_mix_info, "_view_mix_info");
  cdm.push_var_desc(&ClientData::_view_inspector_info, "_view_inspector_info");
  cdm.push_var_desc(&ClientData::_playhead_info, "_playhead_info");
  cdm.push_var_desc(&ClientData::_soundcloud_info, "_soundcloud_info");
  kiv::vorl::ClassDescManager::declare(cdm);
}

ClientData &ClientData::use_self(kiv::vorl::Object &object) {
  Root *root = object.get_ancestor_ptr<Root>();
  ClientData *self = root != nullptr ? root->use_self_client_data() : nullptr;
  if (self == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "ClientData::use_self () : bad cast");
    throw std::bad_cast();
  }
  return *self;
}

Selection &ClientData::use_selection(SelectionType type) {
  return const_cast<Selection &>(static_cast<const ClientData *>(this)->use_selection(type));
}

const Selection &ClientData::use_selection(SelectionType type) const {
  switch (type) {
  case SelectionType_SEQUENCE:
    return _selection_sequence;
  case SelectionType_PLUGIN_RACK:
    return _selection_plugin_rack;
  }
  kiv::mon::Monitor &monitor = kiv::mon::Monitor::use_instance();
  monitor.trace_backtrace();
  monitor.suspend_threads();
  monitor.trace_dump();
  monitor.resume_threads();
  KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "ClientData::use_selection: unknown selection type");
  throw std::runtime_error("ClientData::use_selection: unknown selection type");
}

Selection *ClientData::use_focus_selection() {
  const FocusRegion region = _focus_region;
  switch (region) {
  case FocusRegion_SEQUENCE:
    return &_selection_sequence;
  case FocusRegion_PLUGIN_RACK:
  case FocusRegion_MIX:
    return &_selection_plugin_rack;
  case FocusRegion_INSPECTOR:
    return &_selection_inspector;
  case NBR_FocusRegion_TOTAL:
    break;
  }
  KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "ClientData::use_focus_selection %1%", static_cast<int>(region));
  return nullptr;
}

bool ClientData::any_snap_changed() const {
  return snap_changed() || snap_time_changed() || snap_relative_changed() || snap_adaptative_changed();
}

// Tools and the current pattern instance ------------------------------------------

void ClientData::update() const {
  const kiv::vorl::Cue *cues[] = {&_primary_tool_cue, &_momentary_tool_cue, &_tool_state_cue,
                                  &_current_pattern_instance_cue};
  for (int c = 0; c < 4; ++c) {
    const kiv::vorl::Cue &cue = *cues[c];
    for (std::uint32_t i = 0; i < cue.get_elem_cnt(); ++i) {
      const std::uint8_t *data_ptr = nullptr;
      std::uint32_t size = 0;
      std::int32_t direction = 0;
      cue.get_elem(data_ptr, size, direction, i);
      if (c < 3) {
        if (data_ptr == nullptr || size < 1) {
          continue;
        }
        if (c == 0) {
          _primary_tool = static_cast<Tool>(data_ptr[0]);
        } else if (c == 1) {
          _momentary_tool = static_cast<Tool>(data_ptr[0]);
        } else {
          _tool_state = static_cast<ToolState>(data_ptr[0]);
        }
      } else if (data_ptr != nullptr && size >= 8) {
        // Little-endian, as the writing side fires it.
        std::uint64_t ref = 0;
        for (int b = 7; b >= 0; --b) {
          ref = (ref << 8) | data_ptr[b];
        }
        _current_pattern_instance_ref = static_cast<std::int64_t>(ref);
      }
    }
  }
}

void ClientData::do_pre_sync() { update(); }

void ClientData::do_post_sync() {
  _old_primary_tool = _primary_tool;
  _old_momentary_tool = _momentary_tool;
  _old_tool_state = _tool_state;
  _old_current_pattern_instance_ref = _current_pattern_instance_ref;
}

Tool ClientData::get_tool() const {
  update();
  switch (_tool_state) {
  case ToolState_PRIMARY:
    return _primary_tool;
  case ToolState_SECONDARY:
    return _primary_tool == Tool_ARROW ? Tool_PEN : Tool_ARROW;
  case ToolState_MOMENTARY:
    return _momentary_tool;
  case NBR_ToolState_TOTAL:
    break;
  }
  return Tool_ARROW;
}

bool ClientData::tool_changed() const {
  update();
  return _primary_tool != _old_primary_tool || _momentary_tool != _old_momentary_tool || _tool_state != _old_tool_state;
}

PatternInstance *ClientData::get_current_pattern_instance_ptr() const {
  update();
  return use_document().get_object<PatternInstance>(_current_pattern_instance_ref);
}

PatternInstance *ClientData::get_old_current_pattern_instance_ptr() const {
  update();
  return use_document().get_object<PatternInstance>(_old_current_pattern_instance_ref);
}

bool ClientData::current_pattern_instance_changed() const {
  update();
  return _current_pattern_instance_ref != _old_current_pattern_instance_ref;
}

// Snapping --------------------------------------------------------------------

double ClientData::get_adaptative_snap_time(ViewMetrics::Lod lod) const {
  const ViewMetricsLod &metrics = lod == ViewMetrics::Lod_NORMAL ? _view_sequence_info._metrics._metrics_normal
                                                                 : _view_sequence_info._metrics._metrics_detailed;
  const double scale = metrics._x_scale;
  if (!(scale > 0.0)) {
    return MIN_SNAP_TIME;
  }
  const double k = lod == ViewMetrics::Lod_NORMAL ? 1.0 / NORMAL_SNAP_SPACING : 1.0 / DETAILED_SNAP_SPACING;
  const double e = std::ceil(-std::log(scale * k) * 1.4426950408889634);
  if (!std::isfinite(e)) {
    return MIN_SNAP_TIME;
  }
  // A huge scale gives a tiny step, floored below anyway.
  const int exponent = static_cast<int>(std::max(-1100.0, std::min(1100.0, e)));
  return std::max(std::ldexp(1.0, exponent), MIN_SNAP_TIME);
}

double ClientData::get_snap_time(ViewMetrics::Lod lod) const {
  return _snap_adaptative_flag ? get_adaptative_snap_time(lod) : static_cast<double>(_snap_time);
}

double ClientData::snap(double x, SnapType type) const {
  if (type != SnapType_FLOOR && type != SnapType_ROUND && type != SnapType_CEIL) {
    return x;
  }
  if (!std::isfinite(x) || x > SNAP_WALK_END) {
    return x;
  }
  const ViewMetrics::Lod lod = _view_sequence_info._metrics._lod;
  if (lod == ViewMetrics::Lod_NORMAL) {
    return snap_on_signature_grid(x, type);
  }
  const double step = get_snap_time(lod);
  if (!(step > 0.0) || !std::isfinite(step)) {
    return x;
  }
  switch (type) {
  case SnapType_FLOOR:
    return std::floor(x / step) * step;
  case SnapType_ROUND:
    return std::floor(x / step + 0.5) * step;
  case SnapType_CEIL:
    return std::ceil(x / step) * step;
  }
  return x;
}

double ClientData::snap_on_signature_grid(double x, SnapType type) const {
  x = std::max(x, 0.0);
  const float beat_width =
      static_cast<float>(static_cast<double>(_view_sequence_info._metrics._metrics_normal._x_scale));
  if (!(beat_width > 0.0f) || !std::isfinite(beat_width)) {
    return x;
  }
  SignatureMap signature_map;
  if (const Root *root = get_ancestor_ptr<Root>()) {
    signature_map.set(root->_signature_coll);
  }
  if (signature_map.empty()) {
    signature_map.set_default();
  }
  SigMap walker(signature_map, beat_width, NORMAL_SNAP_SPACING);
  double p = walker.init(0.0, SNAP_WALK_END);
  double prev = x;
  double next = p;
  if (!(p > x)) {
    do {
      prev = p;
      p = walker.next();
    } while (!(p > x));
    next = p;
  }
  switch (type) {
  case SnapType_FLOOR:
    return prev;
  case SnapType_CEIL:
    return next;
  case SnapType_ROUND:
    return x - prev < next - x ? prev : next;
  }
  return x;
}

double ClientData::get_adjacent_snap(double x, int n) const {
  if (n == 0 || n == std::numeric_limits<int>::min()) {
    return x;
  }
  const ViewMetrics::Lod lod = _view_sequence_info._metrics._lod;
  const double step = get_snap_time(lod);
  const double dir = n > 0 ? 1.0 : -1.0;
  const int cnt = n > 0 ? n : -n;
  for (int i = 0; i < cnt; ++i) {
    if (lod == ViewMetrics::Lod_NORMAL && step > 1.0) {
      if (std::isnan(x)) {
        continue;
      }
      x += dir;
      while (x >= 0.0 && x <= SNAP_WALK_END && snap(x, SnapType_ROUND) == x) {
        x += dir;
      }
    } else {
      x += dir * step;
    }
  }
  return x;
}

} // namespace kiv::tessor::model
