#pragma once

#include "kiv/zarn/render/Surface.h"

namespace kiv::zarn {

// Where a device shows its back buffer: a window of the platform, or memory.
class Presenter {
public:
  virtual ~Presenter() = default;

  unsigned int get_width() const { return do_get_width(); }
  unsigned int get_height() const { return do_get_height(); }
  void present(const Surface &back_buffer) { do_present(back_buffer); }

protected:
  virtual unsigned int do_get_width() const = 0;
  virtual unsigned int do_get_height() const = 0;
  virtual void do_present(const Surface &back_buffer) = 0;
};

// Counts presents and keeps a copy of the last frame.
class MemoryPresenter : public Presenter {
public:
  MemoryPresenter(unsigned int width, unsigned int height) : _width(width), _height(height) {}

  void set_size(unsigned int width, unsigned int height) {
    _width = width;
    _height = height;
  }
  long get_present_cnt() const { return _present_cnt; }
  unsigned int get_frame_width() const { return _frame_width; }
  unsigned int get_frame_height() const { return _frame_height; }
  // 0xAARRGGBB of the last frame; 0 outside it.
  uint32_t get_frame_pixel(unsigned int x, unsigned int y) const;

protected:
  unsigned int do_get_width() const override { return _width; }
  unsigned int do_get_height() const override { return _height; }
  void do_present(const Surface &back_buffer) override;

private:
  unsigned int _width;
  unsigned int _height;
  long _present_cnt = 0;
  unsigned int _frame_width = 0;
  unsigned int _frame_height = 0;
  std::vector<uint32_t> _frame;
};

} // namespace kiv::zarn
