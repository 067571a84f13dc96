#include "kiv/zarn/Png.h"

#include "kiv/odbg/Log.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kiv::zarn {

// The frames that hold a setjmp own only plain pointers: libpng's error jump
// skips them without leaving a destructor unrun.

namespace {

constexpr std::size_t CHUNK_MALLOC_MAX = 8u << 20;

void read_cb(png_structp png, png_bytep out, png_size_t length) {
  auto *cb = static_cast<PngLoader::ReadCbData *>(png_get_io_ptr(png));
  if (cb->_data_size - cb->_cur_pos < static_cast<long>(length)) {
    png_error(png, "Read Error !");
  }
  std::memcpy(out, cb->_data_ptr + cb->_cur_pos, length);
  cb->_cur_pos += static_cast<long>(length);
}

void init_read(png_structp &png, png_infop &info) {
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    throw std::runtime_error("PngLoader::init_png : png_create_read_struct fails");
  }
  info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw std::runtime_error("PngLoader::init_png : png_create_info_struct fails");
  }
  png_set_user_limits(png, PngLoader::MAX_PIXELS, PngLoader::MAX_PIXELS);
  png_set_chunk_malloc_max(png, CHUNK_MALLOC_MAX);
}

// The row pointers of one decode, freed by the frame that owns the setjmp.
struct Work {
  png_bytepp rows = nullptr;
};

void free_work(Work &work) {
  std::free(work.rows);
  work.rows = nullptr;
}

// Runs inside the setjmp frame of its caller; a refused header or a failed
// allocation leaves through png_error.
void process(Bitmap &bitmap, png_structp png, png_infop info, Work &work) {
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
  png_get_IHDR(png, info, &width, &height, &bit_depth, &color_type, nullptr, nullptr, nullptr);
  if (static_cast<unsigned long long>(width) * height > PngLoader::MAX_PIXELS) {
    png_error(png, "Image too large");
  }
  if (color_type == PNG_COLOR_TYPE_PALETTE || (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) ||
      png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_expand(png);
  }
  if (bit_depth == 16) {
    png_set_strip_16(png);
  }
  if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  const bool has_alpha = (color_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
  if (has_alpha) {
    png_set_swap_alpha(png);
  } else {
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
  }
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
    png_error(png, "Unexpected row layout");
  }
  // Rows are decoded straight into the bitmap, then turned in place from
  // PNG order (a, r, g, b) into PixArgbLE (b, g, r, a).
  bool alloc_failed = false;
  try {
    bitmap.resize(width, height);
  } catch (const std::bad_alloc &) {
    alloc_failed = true;
  }
  work.rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
  if (alloc_failed || work.rows == nullptr) {
    png_error(png, "Out of memory");
  }
  for (png_uint_32 y = 0; y < height; ++y) {
    work.rows[y] = reinterpret_cast<png_bytep>(&bitmap(0, y));
  }
  png_read_image(png, work.rows);
  png_read_end(png, nullptr);
  PixArgbLE *pix = bitmap.data();
  const std::size_t n = static_cast<std::size_t>(width) * height;
  // Bytes a, r, g, b read as a little-endian word and reversed are b, g, r, a.
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t word;
    std::memcpy(&word, static_cast<const void *>(&pix[i]), sizeof(word));
    word = __builtin_bswap32(word);
    std::memcpy(static_cast<void *>(&pix[i]), &word, sizeof(word));
  }
}

void log_decoding_error() { KIV_LOG_ERR("PngLoader::read_png(): decoding error."); }

void write_cb(png_structp png, png_bytep data, png_size_t length) {
  auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
  bool failed = false;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc &) {
    failed = true;
  }
  // Outside the handler: the jump must not leave a caught exception behind.
  if (failed) {
    png_error(png, "Out of memory");
  }
}

} // namespace

bool PngLoader::read_png(Bitmap &bitmap, const std::uint8_t *data_ptr, std::size_t size) {
  if (data_ptr == nullptr || size == 0) {
    return false;
  }
  png_structp png = nullptr;
  png_infop info = nullptr;
  init_read(png, info);
  ReadCbData cb{data_ptr, static_cast<long>(size), 0};
  Work work;
  png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    free_work(work);
    log_decoding_error();
    return false;
  }
  png_set_read_fn(png, &cb, &read_cb);
  if (png_sig_cmp(data_ptr, 0, size < 8 ? size : 8) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  process(bitmap, png, info, work);
  png_destroy_read_struct(&png, &info, nullptr);
  free_work(work);
  return true;
}

bool PngLoader::read_png(Bitmap &bitmap, const std::vector<std::uint8_t> &data) {
  if (data.empty()) {
    return false;
  }
  return read_png(bitmap, data.data(), data.size());
}

bool PngLoader::read_png(Bitmap &bitmap, const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return false;
  }
  png_byte sig[8];
  if (std::fread(sig, 1, 8, file) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    std::fclose(file);
    return false;
  }
  png_structp png = nullptr;
  png_infop info = nullptr;
  init_read(png, info);
  Work work;
  png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    free_work(work);
    std::fclose(file);
    log_decoding_error();
    return false;
  }
  png_init_io(png, file);
  png_set_sig_bytes(png, 8);
  process(bitmap, png, info, work);
  png_destroy_read_struct(&png, &info, nullptr);
  free_work(work);
  std::fclose(file);
  return true;
}

bool PngWriter::write_png(std::vector<std::uint8_t> &data, const Bitmap &bitmap) {
  if (bitmap.data() == nullptr || bitmap.size() == 0) {
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    throw std::runtime_error("PngWriter::init_png : png_create_write_struct fails");
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("PngWriter::init_png : png_create_info_struct fails");
  }
  const unsigned int width = bitmap.get_width();
  const unsigned int height = bitmap.get_height();
  png_bytepp rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
  if (rows == nullptr) {
    png_destroy_write_struct(&png, &info);
    throw std::bad_alloc();
  }
  png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::free(rows);
    throw std::runtime_error("PngWriter::init_png : setjmp fails");
  }
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_write_fn(png, &data, &write_cb, nullptr);
  for (unsigned int y = 0; y < height; ++y) {
    // libpng only reads the rows it is given.
    rows[y] = const_cast<png_bytep>(reinterpret_cast<const png_byte *>(&bitmap(0, y)));
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::free(rows);
  return true;
}

} // namespace kiv::zarn
