#pragma once

#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/Color.h"

#include <array>

namespace kiv::zarn {

class Bitmap;
class ColorProcessorInterface;

// Lab (D50) to sRGB conversions, 256-step luminosity gradients and the
// colourisation of skin bitmaps. Stateless: usable from any thread.
class ColorEngine : public kiv::util::SingletonBase<ColorEngine> {
public:
  static constexpr int NBR_GRADIENT_COLOR = 256;

  struct ColorGradient {
    std::array<Color, NBR_GRADIENT_COLOR> _color_arr;
  };
  struct ColorXYZGradient {
    std::array<ColorXYZ, NBR_GRADIENT_COLOR> _cie_xyz_arr;
  };
  struct PixArgbGradient {
    std::array<PixArgbLE, NBR_GRADIENT_COLOR> _pix_argb_arr;
  };

  void to_CIEXYZ(ColorXYZ &dst, const ColorLab &src) const;

  void to_sRGB(Color &dst, const ColorXYZ &src) const;
  // Colour bytes truncated, alpha 255.
  void to_sRGB(PixArgbLE &dst, const ColorXYZ &src) const;
  void to_sRGB(ColorGradient &dst, const ColorXYZGradient &src) const;
  void to_sRGB(PixArgbGradient &dst, const ColorXYZGradient &src) const;

  // The screen is taken to be sRGB.
  void to_screen(Color &dst, const Color &src) const;
  void to_screen(Color &dst, const ColorXYZ &src) const;

  void make_cielab_d50_luminosity_gradient(ColorXYZGradient &dst, float a, float b) const;
  void make_cielab_d50_luminosity_gradient(ColorXYZGradient &dst, float a, float b, float l0,
                                           float l1) const;
  void make_cielab_d50_luminosity_gradient(PixArgbGradient &dst, float a, float b, float l0,
                                           float l1) const;
  // From c0's luminosity to c1's, a and b interpolated alongside; the
  // processor, when given, filters the finished entries.
  void make_cielab_d50_luminosity_gradient(PixArgbGradient &dst, const ColorLab &c0,
                                           const ColorLab &c1,
                                           const ColorProcessorInterface *processor_ptr) const;

  // Every form keeps each pixel's alpha and writes premultiplied colour bytes.
  void colorize_premultiply_in_place(Bitmap &bitmap, const Color &color) const;
  void colorize_premultiply_in_place(Bitmap &bitmap, const PixArgbLE &color) const;
  // The red byte (the grey level of a skin) picks the entry.
  void colorize_premultiply_in_place(Bitmap &bitmap, const PixArgbGradient &gradient) const;
  // The grey range maps onto entries lo..hi.
  void colorize_premultiply_in_place(Bitmap &bitmap, const PixArgbGradient &gradient, int lo,
                                     int hi) const;

private:
  friend class kiv::util::SingletonBase<ColorEngine>;
  ColorEngine() = default;
};

} // namespace kiv::zarn
