#pragma once

#include "kiv/zarn/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::zarn::imagegen {

// How a row is drawn. Skins are grey (the themes pick gradient entries by
// the grey level); cursors are drawn in black and white.
enum class Style {
  PANEL,         // rounded, vertically shaded panel with a darker rim
  PANEL_PRESSED, // the same, shaded the other way
  PANEL_LIGHT,   // the same, lighter (hover)
  FLAT,          // plain light grey
  SHADOW_LEFT,   // fading shadows, dark at the named edge
  SHADOW_RIGHT,
  SHADOW_TOP,
  SHADOW_BOTTOM,
  STRIPES,       // diagonal stripes repeating every 152 pixels
  DOT,           // a filled disc
  CHECK,         // a tick
  DASH,          // a horizontal bar
  PLUS,
  CROSS,
  RING,          // an open circle with an arrow head (refresh)
  ARROW_LEFT,    // filled triangles
  ARROW_RIGHT,
  ARROW_UP,
  ARROW_DOWN,
  QUESTION,      // the help button: panel with a dot and a stem
  CURSOR_ARROW,
  CURSOR_ARROW_POPUP,
  CURSOR_HAND,
  CURSOR_IBEAM,
  CURSOR_RESIZE_VERTICAL,
};

// One generated image: its resource name, size, stretched rectangle (the
// centre cell of a sprung image; width 0 for a plain image) and look.
// own_choice marks sizes that the generator chose: the smallest size that
// holds the stretched rectangle, or a size where nothing was given.
struct Row {
  const char *name;
  unsigned int width;
  unsigned int height;
  int rect_x;
  int rect_y;
  int rect_width;
  int rect_height;
  Style style;
  bool own_choice;
};

const std::vector<Row> &get_rows();

// Draws a row into a straight (not premultiplied) RGBA bitmap.
void draw(Bitmap &bitmap, const Row &row);

// The PNG bytes of a row, as committed.
std::vector<std::uint8_t> encode(const Row &row);

} // namespace kiv::zarn::imagegen
