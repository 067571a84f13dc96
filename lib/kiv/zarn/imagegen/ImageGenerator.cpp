#include "kiv/zarn/imagegen/ImageGenerator.h"

#include "kiv/zarn/Png.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace kiv::zarn::imagegen {

namespace {

constexpr bool OWN = true;
constexpr bool GIVEN = false;

// Sizes, names and stretched rectangles as the widget and cursor Parts give
// them; rows marked OWN have a size the generator chose.
const std::vector<Row> k_rows = {
    // Cursors: fixed sizes, no stretching.
    {"kiv.cursor.mac.arrow.png", 15, 23, 0, 0, 0, 0, Style::CURSOR_ARROW, GIVEN},
    {"kiv.cursor.mac.arrow.popup.png", 25, 29, 0, 0, 0, 0, Style::CURSOR_ARROW_POPUP, GIVEN},
    {"kiv.cursor.mac.hand.pointing.png", 19, 20, 0, 0, 0, 0, Style::CURSOR_HAND, GIVEN},
    {"kiv.cursor.mac.ibeam.png", 7, 16, 0, 0, 0, 0, Style::CURSOR_IBEAM, GIVEN},
    {"kiv.cursor.mac.resize.vertical.png", 18, 20, 0, 0, 0, 0, Style::CURSOR_RESIZE_VERTICAL, GIVEN},
    {"kiv.cursor.win.arrow.png", 15, 23, 0, 0, 0, 0, Style::CURSOR_ARROW, GIVEN},
    {"kiv.cursor.win.arrow.popup.png", 25, 30, 0, 0, 0, 0, Style::CURSOR_ARROW_POPUP, GIVEN},
    {"kiv.cursor.win.hand.pointing.png", 19, 20, 0, 0, 0, 0, Style::CURSOR_HAND, GIVEN},
    {"kiv.cursor.win.ibeam.png", 7, 16, 0, 0, 0, 0, Style::CURSOR_IBEAM, GIVEN},
    {"kiv.cursor.win.resize.vertical.png", 18, 20, 0, 0, 0, 0, Style::CURSOR_RESIZE_VERTICAL, GIVEN},
    // The widget theme's own images: smallest sizes holding their rectangles
    // (the tips hold both of their rectangles).
    {"kiv.widget.tooltip.png", 31, 36, 30, 0, 1, 36, Style::PANEL_LIGHT, OWN},
    {"kiv.widget.tip.left.png", 7, 21, 6, 0, 1, 21, Style::ARROW_LEFT, OWN},
    {"kiv.widget.tip.up.png", 22, 7, 21, 6, 1, 1, Style::ARROW_UP, OWN},
    {"kiv.widget.tip.right.png", 2, 21, 1, 0, 1, 21, Style::ARROW_RIGHT, OWN},
    {"kiv.widget.tip.down.png", 22, 2, 21, 1, 1, 1, Style::ARROW_DOWN, OWN},
    // Check box and boolean matrix.
    {"kiv.widget.checkbox.base.png", 16, 16, 0, 0, 0, 0, Style::PANEL, GIVEN},
    {"kiv.widget.checkbox.on.png", 16, 16, 0, 0, 0, 0, Style::CHECK, GIVEN},
    {"kiv.widget.checkbox.mixed.png", 16, 16, 0, 0, 0, 0, Style::DASH, GIVEN},
    {"kiv.widget.checkbox.dot.png", 16, 16, 0, 0, 0, 0, Style::DOT, GIVEN},
    // Combo box.
    {"kiv.widget.dropdown.off.png", 11, 23, 10, 0, 1, 23, Style::PANEL, OWN},
    {"kiv.widget.dropdown.on.png", 11, 23, 10, 0, 1, 23, Style::PANEL_PRESSED, OWN},
    {"kiv.widget.dropdown.over.png", 11, 23, 10, 0, 1, 23, Style::PANEL_LIGHT, OWN},
    {"kiv.widget.dropdown.arrow.png", 7, 4, 0, 0, 0, 0, Style::ARROW_DOWN, OWN},
    // Dialog.
    {"kiv.widget.dialog.header.png", 87, 30, 44, 28, 1, 1, Style::PANEL, GIVEN},
    {"kiv.widget.dialog.content.png", 87, 22, 44, 10, 1, 1, Style::FLAT, GIVEN},
    {"kiv.widget.dialog.footer.png", 87, 35, 44, 0, 1, 1, Style::PANEL_PRESSED, GIVEN},
    // Fader.
    {"kiv.widget.fader.rail.hori.png", 1, 2, 0, 0, 1, 2, Style::PANEL_PRESSED, GIVEN},
    {"kiv.widget.fader.rail.verti.png", 2, 1, 0, 0, 2, 1, Style::PANEL_PRESSED, GIVEN},
    {"kiv.widget.fader.handle.png", 14, 14, 0, 0, 0, 0, Style::DOT, GIVEN},
    // List.
    {"kiv.widget.list.item.back.png", 1, 16, 0, 0, 1, 16, Style::PANEL, GIVEN},
    // Menu.
    {"kiv.widget.menu.back.png", 135, 120, 27, 25, 108, 95, Style::PANEL_LIGHT, OWN},
    {"kiv.widget.menu.item.back.png", 1, 16, 0, 0, 1, 16, Style::PANEL, OWN},
    {"kiv.widget.menu.item.mark.png", 9, 9, 0, 0, 0, 0, Style::CHECK, OWN},
    {"kiv.widget.menu.item.mark.multi.png", 9, 9, 0, 0, 0, 0, Style::DOT, OWN},
    {"kiv.widget.menu.item.sub_arrow.png", 5, 9, 0, 0, 0, 0, Style::ARROW_RIGHT, OWN},
    {"kiv.widget.menu.arrow.left.png", 5, 9, 0, 0, 0, 0, Style::ARROW_LEFT, OWN},
    {"kiv.widget.menu.arrow.right.png", 5, 9, 0, 0, 0, 0, Style::ARROW_RIGHT, OWN},
    // Music time: ends and segments of one box, by state.
    {"kiv.widget.music.time.off.left.png", 5, 18, 4, 0, 1, 18, Style::PANEL, OWN},
    {"kiv.widget.music.time.off.middle.png", 1, 18, 0, 0, 1, 18, Style::PANEL, OWN},
    {"kiv.widget.music.time.off.separator.png", 1, 18, 0, 0, 0, 0, Style::PANEL_PRESSED, OWN},
    {"kiv.widget.music.time.off.right.png", 5, 18, 0, 0, 1, 18, Style::PANEL, OWN},
    {"kiv.widget.music.time.on.left.png", 5, 18, 4, 0, 1, 18, Style::PANEL_PRESSED, OWN},
    {"kiv.widget.music.time.on.middle.png", 1, 18, 0, 0, 1, 18, Style::PANEL_PRESSED, OWN},
    {"kiv.widget.music.time.on.separator.png", 1, 18, 0, 0, 0, 0, Style::PANEL, OWN},
    {"kiv.widget.music.time.on.right.png", 5, 18, 0, 0, 1, 18, Style::PANEL_PRESSED, OWN},
    {"kiv.widget.music.time.over.left.png", 5, 18, 4, 0, 1, 18, Style::PANEL_LIGHT, OWN},
    {"kiv.widget.music.time.over.middle.png", 1, 18, 0, 0, 1, 18, Style::PANEL_LIGHT, OWN},
    {"kiv.widget.music.time.over.separator.png", 1, 18, 0, 0, 0, 0, Style::PANEL_PRESSED, OWN},
    {"kiv.widget.music.time.over.right.png", 5, 18, 0, 0, 1, 18, Style::PANEL_LIGHT, OWN},
    // Progress bar: the stripes repeat every 152 pixels.
    {"kiv.widget.progress.back.png", 7, 14, 3, 0, 1, 14, Style::PANEL_PRESSED, GIVEN},
    {"kiv.widget.progress.front.png", 153, 11, 0, 0, 0, 0, Style::PANEL, GIVEN},
    {"kiv.widget.progress.front.end.png", 1, 11, 0, 0, 1, 11, Style::PANEL, GIVEN},
    {"kiv.widget.progress.indeterminate.png", 153, 11, 0, 0, 0, 0, Style::STRIPES, GIVEN},
    // Push buttons.
    {"kiv.widget.pushbutton.off.png", 35, 29, 17, 0, 1, 29, Style::PANEL, GIVEN},
    {"kiv.widget.pushbutton.on.png", 35, 29, 17, 0, 1, 29, Style::PANEL_PRESSED, GIVEN},
    {"kiv.widget.pushbutton.over.png", 35, 29, 17, 0, 1, 29, Style::PANEL_LIGHT, GIVEN},
    {"kiv.widget.pushbutton.small.off.png", 22, 22, 0, 0, 0, 0, Style::PANEL, GIVEN},
    {"kiv.widget.pushbutton.small.on.png", 22, 22, 0, 0, 0, 0, Style::PANEL_PRESSED, GIVEN},
    {"kiv.widget.pushbutton.small.over.png", 22, 22, 0, 0, 0, 0, Style::PANEL_LIGHT, GIVEN},
    {"kiv.widget.pushbutton.small.plus-sign.png", 22, 22, 0, 0, 0, 0, Style::PLUS, GIVEN},
    {"kiv.widget.pushbutton.small.minus-sign.png", 22, 22, 0, 0, 0, 0, Style::DASH, GIVEN},
    {"kiv.widget.pushbutton.small.refresh-sign.png", 22, 22, 0, 0, 0, 0, Style::RING, GIVEN},
    {"kiv.widget.pushbutton.small.left-sign.png", 22, 22, 0, 0, 0, 0, Style::ARROW_LEFT, GIVEN},
    {"kiv.widget.pushbutton.small.right-sign.png", 22, 22, 0, 0, 0, 0, Style::ARROW_RIGHT, GIVEN},
    {"kiv.widget.pushbutton.tiny.off.png", 11, 12, 0, 0, 0, 0, Style::PANEL, GIVEN},
    {"kiv.widget.pushbutton.tiny.on.png", 11, 12, 0, 0, 0, 0, Style::PANEL_PRESSED, GIVEN},
    {"kiv.widget.pushbutton.tiny.over.png", 11, 12, 0, 0, 0, 0, Style::PANEL_LIGHT, GIVEN},
    {"kiv.widget.pushbutton.tiny.cancel.png", 11, 12, 0, 0, 0, 0, Style::CROSS, GIVEN},
    {"kiv.widget.pushbutton.help.off.png", 22, 22, 0, 0, 0, 0, Style::QUESTION, OWN},
    {"kiv.widget.pushbutton.help.on.png", 22, 22, 0, 0, 0, 0, Style::QUESTION, OWN},
    {"kiv.widget.pushbutton.help.over.png", 22, 22, 0, 0, 0, 0, Style::QUESTION, OWN},
    // Scroll bar and scroll view shadows.
    {"kiv.widget.scrollbar.back.png", 7, 7, 3, 3, 1, 1, Style::PANEL_PRESSED, GIVEN},
    {"kiv.widget.scrollbar.front.png", 5, 5, 2, 2, 1, 1, Style::PANEL, GIVEN},
    {"kiv.widget.scroll.shadow.left.png", 12, 1, 0, 0, 12, 1, Style::SHADOW_LEFT, OWN},
    {"kiv.widget.scroll.shadow.right.png", 12, 1, 0, 0, 12, 1, Style::SHADOW_RIGHT, OWN},
    {"kiv.widget.scroll.shadow.top.png", 1, 12, 0, 0, 1, 12, Style::SHADOW_TOP, OWN},
    {"kiv.widget.scroll.shadow.bottom.png", 1, 12, 0, 0, 1, 12, Style::SHADOW_BOTTOM, OWN},
    // Section.
    {"kiv.widget.section.header.png", 17, 13, 8, 12, 1, 1, Style::PANEL, GIVEN},
    {"kiv.widget.section.content.png", 17, 9, 8, 2, 1, 1, Style::FLAT, GIVEN},
    {"kiv.widget.section.footer.png", 17, 15, 8, 2, 1, 1, Style::PANEL_PRESSED, GIVEN},
    // Spin: the primitive occupies 9 x 14.
    {"kiv.widget.spin.png", 9, 14, 0, 0, 0, 0, Style::PANEL, OWN},
    // Text and search fields.
    {"kiv.widget.textfield.base.png", 3, 18, 2, 2, 1, 16, Style::FLAT, OWN},
    {"kiv.widget.textfield.outline.png", 3, 18, 2, 1, 1, 17, Style::PANEL_PRESSED, OWN},
    {"kiv.widget.searchfield.base.png", 21, 19, 20, 0, 1, 19, Style::FLAT, OWN},
};

using Inside = std::function<bool(float x, float y)>;

// Coverage of a pixel by 4 x 4 samples.
float coverage(const Inside &inside, unsigned int px, unsigned int py) {
  int n = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      n += inside(static_cast<float>(px) + (static_cast<float>(i) + 0.5f) / 4.0f,
                  static_cast<float>(py) + (static_cast<float>(j) + 0.5f) / 4.0f)
               ? 1
               : 0;
    }
  }
  return static_cast<float>(n) / 16.0f;
}

bool in_polygon(const std::vector<std::pair<float, float>> &pts, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const auto [xi, yi] = pts[i];
    const auto [xj, yj] = pts[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
      in = !in;
    }
  }
  return in;
}

Inside polygon(std::vector<std::pair<float, float>> unit, float w, float h) {
  for (auto &p : unit) {
    p.first *= w;
    p.second *= h;
  }
  return [pts = std::move(unit)](float x, float y) { return in_polygon(pts, x, y); };
}

Inside rounded(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) {
      return false;
    }
    const float cx = std::clamp(x, x0 + r, x1 - r);
    const float cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

Inside disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

void put(Bitmap &b, unsigned int x, unsigned int y, int grey, float alpha) {
  const int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  b(x, y) = a == 0 ? PixArgbLE() : PixArgbLE(a, grey, grey, grey);
}

void draw_panel(Bitmap &b, int top, int bottom) {
  const auto w = static_cast<float>(b.get_width());
  const auto h = static_cast<float>(b.get_height());
  const float r = (w >= 6 && h >= 6) ? 3.0f : 0.0f;
  const bool rim = w >= 3 && h >= 3;
  const Inside outer = rounded(0, 0, w, h, r);
  const Inside inner = rounded(1, 1, w - 1, h - 1, std::max(r - 1.0f, 0.0f));
  for (unsigned int y = 0; y < b.get_height(); ++y) {
    const float t = h > 1 ? static_cast<float>(y) / (h - 1) : 0.5f;
    const int shade = static_cast<int>(std::lround(top + (bottom - top) * t));
    for (unsigned int x = 0; x < b.get_width(); ++x) {
      const float c = coverage(outer, x, y);
      const bool edge = rim && coverage(inner, x, y) < 0.5f;
      put(b, x, y, edge ? 96 : shade, c);
    }
  }
}

void draw_glyph(Bitmap &b, const Inside &inside, int grey) {
  for (unsigned int y = 0; y < b.get_height(); ++y) {
    for (unsigned int x = 0; x < b.get_width(); ++x) {
      put(b, x, y, grey, coverage(inside, x, y));
    }
  }
}

// Black shape with a white rim one pixel wide, as cursors are drawn.
void draw_cursor(Bitmap &b, const Inside &inside) {
  for (unsigned int y = 0; y < b.get_height(); ++y) {
    for (unsigned int x = 0; x < b.get_width(); ++x) {
      const float c = coverage(inside, x, y);
      const float fx = static_cast<float>(x) + 0.5f;
      const float fy = static_cast<float>(y) + 0.5f;
      bool core = true;
      for (int dy = -1; dy <= 1 && core; ++dy) {
        for (int dx = -1; dx <= 1 && core; ++dx) {
          core = inside(fx + static_cast<float>(dx), fy + static_cast<float>(dy));
        }
      }
      put(b, x, y, core ? 0 : 255, c);
    }
  }
}

void draw_shadow(Bitmap &b, Style style) {
  const unsigned int n = std::max(b.get_width(), b.get_height());
  for (unsigned int y = 0; y < b.get_height(); ++y) {
    for (unsigned int x = 0; x < b.get_width(); ++x) {
      unsigned int d = b.get_width() > 1 ? x : y;
      if (style == Style::SHADOW_RIGHT || style == Style::SHADOW_BOTTOM) {
        d = n - 1 - d;
      }
      // Multiplied over the content: dark at the edge, white (no effect) inside.
      const float t = static_cast<float>(d) / static_cast<float>(n - 1);
      put(b, x, y, static_cast<int>(std::lround(150 + 105 * t * t)), 1.0f);
    }
  }
}

void draw_stripes(Bitmap &b) {
  // 8 stripes in each 152 pixels, so column 152 repeats column 0.
  constexpr float PERIOD = 152.0f / 8.0f;
  for (unsigned int y = 0; y < b.get_height(); ++y) {
    for (unsigned int x = 0; x < b.get_width(); ++x) {
      float sum = 0;
      for (int i = 0; i < 4; ++i) {
        const float u = std::fmod(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 4.0f +
                                      static_cast<float>(y),
                                  PERIOD);
        sum += u < PERIOD / 2 ? 1.0f : 0.0f;
      }
      put(b, x, y, static_cast<int>(std::lround(140 + 80 * sum / 4.0f)), 1.0f);
    }
  }
}

} // namespace

const std::vector<Row> &get_rows() { return k_rows; }

void draw(Bitmap &b, const Row &row) {
  b.resize(row.width, row.height);
  const auto w = static_cast<float>(row.width);
  const auto h = static_cast<float>(row.height);
  const float m = std::min(w, h);
  const float cx = w / 2;
  const float cy = h / 2;
  switch (row.style) {
  case Style::PANEL:
    draw_panel(b, 215, 160);
    break;
  case Style::PANEL_PRESSED:
    draw_panel(b, 140, 190);
    break;
  case Style::PANEL_LIGHT:
    draw_panel(b, 240, 190);
    break;
  case Style::FLAT:
    draw_glyph(b, [](float, float) { return true; }, 235);
    break;
  case Style::SHADOW_LEFT:
  case Style::SHADOW_RIGHT:
  case Style::SHADOW_TOP:
  case Style::SHADOW_BOTTOM:
    draw_shadow(b, row.style);
    break;
  case Style::STRIPES:
    draw_stripes(b);
    break;
  case Style::DOT:
    draw_glyph(b, disc(cx, cy, m * 0.3f), 60);
    break;
  case Style::CHECK:
    draw_glyph(b, polygon({{0.15f, 0.5f}, {0.3f, 0.36f}, {0.43f, 0.55f}, {0.75f, 0.15f}, {0.88f, 0.28f}, {0.43f, 0.85f}}, w, h), 60);
    break;
  case Style::DASH:
    draw_glyph(b, [=](float x, float y) { return x > w * 0.25f && x < w * 0.75f && std::fabs(y - cy) < m * 0.08f + 0.5f; }, 60);
    break;
  case Style::PLUS:
    draw_glyph(b, [=](float x, float y) {
      const float t = m * 0.08f + 0.5f;
      return (x > w * 0.25f && x < w * 0.75f && std::fabs(y - cy) < t) ||
             (y > h * 0.25f && y < h * 0.75f && std::fabs(x - cx) < t);
    }, 60);
    break;
  case Style::CROSS:
    draw_glyph(b, [=](float x, float y) {
      const float dx = x - cx;
      const float dy = y - cy;
      const float t = m * 0.1f + 0.4f;
      return std::fabs(dx) < m * 0.3f && std::fabs(dy) < m * 0.3f &&
             (std::fabs(dx - dy) < t || std::fabs(dx + dy) < t);
    }, 60);
    break;
  case Style::RING:
    draw_glyph(b, [=](float x, float y) {
      const float d = std::hypot(x - cx, y - cy);
      const bool ring = d < m * 0.3f && d > m * 0.3f - 2.0f && !(x > cx && y < cy);
      const bool head = in_polygon({{cx, cy - m * 0.42f}, {cx + m * 0.18f, cy - m * 0.25f}, {cx, cy - m * 0.08f}}, x, y);
      return ring || head;
    }, 60);
    break;
  case Style::ARROW_LEFT:
    draw_glyph(b, polygon({{0.8f, 0.15f}, {0.8f, 0.85f}, {0.2f, 0.5f}}, w, h), 60);
    break;
  case Style::ARROW_RIGHT:
    draw_glyph(b, polygon({{0.2f, 0.15f}, {0.2f, 0.85f}, {0.8f, 0.5f}}, w, h), 60);
    break;
  case Style::ARROW_UP:
    draw_glyph(b, polygon({{0.15f, 0.9f}, {0.85f, 0.9f}, {0.5f, 0.1f}}, w, h), 60);
    break;
  case Style::ARROW_DOWN:
    draw_glyph(b, polygon({{0.15f, 0.1f}, {0.85f, 0.1f}, {0.5f, 0.9f}}, w, h), 60);
    break;
  case Style::QUESTION: {
    draw_panel(b, 215, 160);
    const Inside mark = [=](float x, float y) {
      const bool dot = (x - cx) * (x - cx) + (y - h * 0.75f) * (y - h * 0.75f) < 2.0f;
      const bool stem = std::fabs(x - cx) < 1.2f && y > h * 0.25f && y < h * 0.6f;
      return dot || stem;
    };
    for (unsigned int y = 0; y < row.height; ++y) {
      for (unsigned int x = 0; x < row.width; ++x) {
        if (coverage(mark, x, y) >= 0.5f) {
          b(x, y) = PixArgbLE(255, 60, 60, 60);
        }
      }
    }
    break;
  }
  case Style::CURSOR_ARROW:
    draw_cursor(b, polygon({{0.07f, 0.04f}, {0.93f, 0.6f}, {0.55f, 0.62f}, {0.75f, 0.95f}, {0.55f, 0.98f}, {0.4f, 0.67f}, {0.07f, 0.85f}}, w, h));
    break;
  case Style::CURSOR_ARROW_POPUP: {
    const Inside arrow = polygon({{0.05f, 0.04f}, {0.55f, 0.5f}, {0.33f, 0.52f}, {0.45f, 0.8f}, {0.33f, 0.83f}, {0.23f, 0.56f}, {0.05f, 0.72f}}, w, h);
    const Inside menu = rounded(w * 0.55f, h * 0.62f, w * 0.97f, h * 0.97f, 1.5f);
    draw_cursor(b, [=](float x, float y) { return arrow(x, y) || menu(x, y); });
    break;
  }
  case Style::CURSOR_HAND: {
    const Inside finger = rounded(w * 0.3f, h * 0.02f, w * 0.52f, h * 0.6f, 2.0f);
    const Inside palm = rounded(w * 0.15f, h * 0.4f, w * 0.95f, h * 0.98f, 4.0f);
    draw_cursor(b, [=](float x, float y) { return finger(x, y) || palm(x, y); });
    break;
  }
  case Style::CURSOR_IBEAM:
    draw_cursor(b, [=](float x, float y) {
      const bool bar = std::fabs(x - cx) < 1.5f;
      const bool caps = y < 2.5f || y > h - 2.5f;
      return bar || caps;
    });
    break;
  case Style::CURSOR_RESIZE_VERTICAL:
    draw_cursor(b, [=](float x, float y) {
      const bool up = in_polygon({{cx, 0.5f}, {w - 1.5f, h * 0.35f}, {1.5f, h * 0.35f}}, x, y);
      const bool down = in_polygon({{cx, h - 0.5f}, {1.5f, h * 0.65f}, {w - 1.5f, h * 0.65f}}, x, y);
      const bool bar = std::fabs(x - cx) < 2.5f && y > h * 0.3f && y < h * 0.7f;
      return up || down || bar;
    });
    break;
  }
}

std::vector<std::uint8_t> encode(const Row &row) {
  Bitmap b;
  draw(b, row);
  // The writer stores memory bytes as R, G, B, A: exchange red and blue.
  for (unsigned int i = 0; i < b.size(); ++i) {
    std::swap(b[i]._r, b[i]._b);
  }
  std::vector<std::uint8_t> bytes;
  PngWriter::write_png(bytes, b);
  return bytes;
}

} // namespace kiv::zarn::imagegen
