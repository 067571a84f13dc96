#pragma once

#include "kiv/zarn/Bitmap.h"

namespace kiv::zarn {

// Resizes bitmaps in software. The destination is sized by the caller first;
// its size fixes the scale. Sources or destinations one pixel wide or high
// replicate that column or row; nothing outside the source is read.
class Downsampler {
public:
  using KernelFunction = float (*)(float x);

  // A filter evaluated at a distance in destination pixels, with its support.
  struct Kernel {
    KernelFunction _function;
    int _radius;
  };

  // How the separable pass places its taps for one axis.
  struct FilterGeometry {
    float _s;    // destination pixels per source pixel
    float _step; // source pixels per destination pixel
    int _half;   // taps on each side of the centre
  };

  static const Kernel _box;
  static const Kernel _tent;
  static const Kernel _lanczos2;
  static const Kernel _lanczos3;

  static void process_nearest(Bitmap &dst, const Bitmap &src);
  // 16.16 fixed point, integers only.
  static void process_bilinear(Bitmap &dst, const Bitmap &src);
  // Separable: colour filtered squared (about linear light), alpha as stored.
  static void process(Bitmap &dst, const Bitmap &src, const Kernel &kernel);
  // Halves with the 7-tap Turkowski filter while a half still holds the
  // destination's size; the destination gets that image (it may stay larger).
  static void process_turkowski(Bitmap &dst, const Bitmap &src);

  static FilterGeometry get_filter_geometry(unsigned int dst_len, unsigned int src_len, int radius);

  // The single passes: horizontal and vertical. process_x and process_y keep
  // the destination's size; the Turkowski passes size it to half the source.
  static void process_x(Bitmap &dst, const Bitmap &src, KernelFunction function, int radius);
  static void process_y(Bitmap &dst, const Bitmap &src, KernelFunction function, int radius);
  static void process_turkowski_x(Bitmap &dst, const Bitmap &src);
  static void process_turkowski_y(Bitmap &dst, const Bitmap &src);

  static float sinc(float x);
  static float box(float x);
  static float tent(float x);
  static float lanczos2(float x);
  static float lanczos3(float x);
};

} // namespace kiv::zarn
