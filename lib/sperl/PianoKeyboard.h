#pragma once

#include "sperl/BoundingBox.h"
#include "sperl/ControlInterface.h"
#include "sperl/FrameArray.h"

#include <array>
#include <vector>

namespace sperl {

class KeyVelocityDefaultMapper;

// A velocity rule that replaces the box of a default mapper.
class KeyVelocityCustomMapper {
public:
  virtual ~KeyVelocityCustomMapper() = default;
  virtual float map_velocity(const Coord2D &p) const = 0;
  void set_def(KeyVelocityDefaultMapper &def) { _def_ptr = &def; }
  KeyVelocityDefaultMapper *get_def() const { return _def_ptr; }

private:
  KeyVelocityDefaultMapper *_def_ptr = nullptr;
};

// Velocity from where a key is hit, in key-local coordinates: 0 at the top
// of the box, 1 in the middle, 2 at the bottom; a box of no height gives 1.
class KeyVelocityDefaultMapper {
public:
  // An empty box.
  KeyVelocityDefaultMapper() = default;
  explicit KeyVelocityDefaultMapper(const Coord2D &size) : _box(0, 0, size._x, size._y) {}
  explicit KeyVelocityDefaultMapper(const Rect &box) : _box(box) {}
  KeyVelocityDefaultMapper(const KeyVelocityDefaultMapper &) = default;
  KeyVelocityDefaultMapper &operator=(const KeyVelocityDefaultMapper &) = default;
  virtual ~KeyVelocityDefaultMapper() = default;

  float map_velocity(const Coord2D &p) const;
  void set_box(const Rect &box) { _box = box; }
  const Rect &get_box() const { return _box; }
  // Not owned; it must outlive this mapper.
  void set_custom_mapper(KeyVelocityCustomMapper &mapper) {
    _custom_ptr = &mapper;
    mapper.set_def(*this);
  }

private:
  Rect _box;
  KeyVelocityCustomMapper *_custom_ptr = nullptr;
};

// An on-screen keyboard: keys of 36 possible types (pictures, hit box,
// velocity rule), each with a note code and a position. Presses and
// releases go to the listeners as custom events 1 (note on) and 2 (note
// off) with a KeyEvent. Momentary mode plays one key at a time and follows
// a drag; toggle mode latches keys. Out-of-range types and key indices are
// ignored.
class PianoKeyboard : public ControlInterface {
public:
  static constexpr int NBR_TYPES = 36;

  // The data of custom events 1 and 2.
  class KeyEvent {
  public:
    int _code = 0;
    // From the mouse, not from code.
    bool _by_user_flag = false;
    float _velocity = 1.0f;
  };

  PianoKeyboard() = default;
  PianoKeyboard(const Coord2D &rel_pos, EventListenerInterface *listener_ptr, double val, const Coord2D &size)
      : ControlInterface(rel_pos, listener_ptr, val, size) {}

  void set_key_pic(int type, int frame, const Picture &pic);
  void remove_key_pic(int type, int frame);
  // At least 1.
  void set_key_nbr_frames(int type, int n);
  void set_key_hit_box(int type, const BoundingBoxDefaultChecker &box);
  void set_velocity_mapper(int type, const KeyVelocityDefaultMapper &mapper);

  // Keeps the first keys.
  void set_nbr_keys(int n);
  int get_nbr_keys() const { return static_cast<int>(_key_arr.size()); }
  // overlay_type: -1 for none.
  void set_key_info(int index, int type, int overlay_type, int code, int x, int y);
  void change_type(int index, int type, int overlay_type);
  void set_overlay_intensity(int index, float intensity);
  float get_overlay_intensity(int index) const;
  bool is_pressed(int index) const { return valid_key(index) && key(index)._pressed_flag; }
  // -1 if none.
  int find_index_by_code(int code) const;

  void set_note_on(int index, float velocity, bool by_user);
  void set_note_off(int index, bool by_user);
  // Whether a key was pressed.
  bool release_all_keys(bool by_user);
  bool release_latest_pressed_key();
  // Unknown codes are ignored.
  void set_note_on_code(int code);
  void set_note_off_code(int code);
  void set_note_on_off_code(int code, bool on);
  void set_all_notes_off() { release_all_keys(false); }

  void set_toggle_mode(bool flag) { _toggle_flag = flag; }
  void set_mask_pic(const Picture &pic) {
    _mask = pic;
    _mask_flag = true;
  }
  void remove_mask_pic() { _mask_flag = false; }

  void hit_key(const Coord2D &window_point);
  void draw_key(const Rect &zone, RenderingBufferInterface &buf, double position, int type, float alpha) const;

  void stop_user_action() override;

protected:
  void do_activate(bool flag) override;
  int redraw(Redraw &msg) override;
  int mouse_capture_lost(MouseCaptureLost &msg) override;
  int mouse_move(MouseMove &msg) override;
  int mouse_click(MouseClick &msg) override;

private:
  class ButtonDesc {
  public:
    FrameArray _frame_arr{2, 1};
    BoundingBoxDefaultChecker _hit_box;
    KeyVelocityDefaultMapper _mapper;
  };

  class KeyInfo {
  public:
    int _type = 0;
    int _overlay_type = -1;
    int _code = 0;
    float _overlay_intensity = 0;
    bool _pressed_flag = false;
    int _x = 0;
    int _y = 0;
    // 1 pressed, 0 released: picks the frame.
    double _display_pos = 0;
  };

  static bool valid_type(int type) { return type >= 0 && type < NBR_TYPES; }
  bool valid_key(int index) const { return index >= 0 && index < get_nbr_keys(); }
  KeyInfo &key(int index) { return _key_arr[static_cast<std::size_t>(index)]; }
  const KeyInfo &key(int index) const { return _key_arr[static_cast<std::size_t>(index)]; }
  ButtonDesc &desc(int type) { return _desc_arr[static_cast<std::size_t>(type)]; }
  const ButtonDesc &desc(int type) const { return _desc_arr[static_cast<std::size_t>(type)]; }
  void release_latest();

  std::array<ButtonDesc, NBR_TYPES> _desc_arr;
  std::vector<KeyInfo> _key_arr;
  Picture _mask;
  bool _mask_flag = false;
  int _latest = -1;
  bool _capture_flag = false;
  bool _toggle_flag = false;
};

} // namespace sperl
