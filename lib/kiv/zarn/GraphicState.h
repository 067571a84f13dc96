#pragma once

#include "kiv/zarn/Color.h"
#include "kiv/zarn/FragmentProgram.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Rect.h"

#include <vector>

namespace kiv::zarn {

// How drawing combines a premultiplied source with the destination.
enum BlendMode : int {
  BlendMode_NORMAL = 0,   // s + d (1 - s.a)
  BlendMode_MULTIPLY = 1, // s d + d (1 - s.a)
  BlendMode_SCREEN = 2,   // s (1 - d) + d
  BlendMode_REPLACE = 3,  // s
  BlendMode_ADD = 4,      // s + d
  BlendMode_MAX = 5,
  BlendMode_MIN = 6,
};

// One drawing state. The local clip is always the global clip moved by
// minus the total translation; the initial clip is empty, so nothing draws
// until a clip is set.
class GraphicState {
public:
  static constexpr int MAX_FRAGMENT_VARS = 4;

  virtual ~GraphicState() = default;

  float _alpha = 1;
  Color _stroke_color = Color::_black;
  Color _fill_color = Color::_black;
  Color _clear_color = Color::_none;
  BlendMode _blend_mode = BlendMode_NORMAL;
  kiv::zarw::Rect _local_clip_rect;
  kiv::zarw::Rect _global_clip_rect;
  kiv::zarw::Point _total_translation;
  FragmentProgramProc _fragment_program_proc = nullptr;
  float _fragment_var_arr[MAX_FRAGMENT_VARS] = {0, 0, 0, 0};
};

// The live states are elements 0 to size - 1; popped elements stay allocated
// for reuse, so save and restore stop allocating once the deepest nesting
// has been reached.
class GraphicStateStack {
public:
  virtual ~GraphicStateStack() = default;

  void push(const GraphicState &state) {
    const GraphicState copy = state;
    ++_size;
    if (_graphic_state_arr.size() < _size) {
      _graphic_state_arr.resize(_size);
    }
    _graphic_state_arr[_size - 1] = copy;
  }
  // The caller keeps at least one state (the contexts check it).
  void pop() { --_size; }
  GraphicState &top() { return _graphic_state_arr[_size - 1]; }
  const GraphicState &top() const { return _graphic_state_arr[_size - 1]; }
  unsigned int size() const { return _size; }

private:
  unsigned int _size = 0;
  std::vector<GraphicState> _graphic_state_arr;
};

} // namespace kiv::zarn
