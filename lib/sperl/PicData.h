#pragma once

// The four picture kinds of APIC resources, reading pixels in place.

#include "sperl/PicDataInterface.h"

#include <cstdint>

namespace sperl {

enum class PicKind {
  // Palette indices.
  OPAQUE8,
  // Blue, green, red, fourth byte.
  OPAQUE32,
  // Palette index and alpha.
  ALPHA8,
  // Blue, green, red, alpha.
  ALPHA32
};

template <PicKind K>
class PicDataKind : public PicDataInterface {
public:
  // pixel_ptr: width x height pixels of the kind; palette_ptr: count entries
  // (8-bit kinds), indices beyond them read black. The pixels must outlive
  // the object; the palette is copied.
  PicDataKind(const Coord2D &size, const std::uint8_t *pixel_ptr, const std::uint8_t *palette_ptr,
              int palette_count);

  int blit(const Rect &r, RenderingBufferInterface &buf, const Rect &s) override;
  int multiply(const Rect &r, RenderingBufferInterface &buf, const Rect &s) override;
  int add(const Rect &r, RenderingBufferInterface &buf, const Rect &s) override;
  int blit_rotate(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                  const Rect &s) override;
  int blit_rotate_alpha(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                        const Rect &s, float alpha) override;
  void interpolate(AlphaRGB *out_ptr, const PicDataInterface &other, float t) const override;
  void accumulate(AlphaRGBInt *sum_ptr) const override;
  void copy(AlphaRGB *out_ptr) const override;

protected:
  int do_blit_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, const Rect &s) override;
  int do_add_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, const Rect &s) override;
  int do_multiply_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                         const Rect &s) override;
  int do_blit_subpix_alpha(float x, float y, const Coord2D &size, RenderingBufferInterface &buf, const Rect &s,
                           float alpha) override;

private:
  static constexpr bool ALPHA_FLAG = K == PicKind::ALPHA8 || K == PicKind::ALPHA32;

  // The 4 bytes a full copy writes; answers the pixel's alpha (255 for the
  // opaque kinds).
  int fetch(int px, int py, AlphaRGB &colour) const;
  // S clamped to the picture.
  Rect clip_to_pic(const Rect &s) const;
  template <class Op>
  void walk(const Rect &r, RenderingBufferInterface &buf, const Rect &s, Op op) const;
  void blend_weighted(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                      const Rect &s, float alpha, bool rotate_flag) const;

  const std::uint8_t *_pixel_ptr;
  AlphaRGB _palette[256];
};

class PicData8 : public PicDataKind<PicKind::OPAQUE8> {
public:
  using PicDataKind::PicDataKind;
};
class PicData24 : public PicDataKind<PicKind::OPAQUE32> {
public:
  using PicDataKind::PicDataKind;
};
class AlphaPicData8 : public PicDataKind<PicKind::ALPHA8> {
public:
  using PicDataKind::PicDataKind;
};
class AlphaPicData24 : public PicDataKind<PicKind::ALPHA32> {
public:
  using PicDataKind::PicDataKind;
};

} // namespace sperl
