#include "kiv/zarn/Scripture.h"

#include "kiv/txt/unicode/CharData.h"
#include "kiv/txt/utf8/Codec8.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace kiv::zarn {

using kiv::txt::unicode::BidiClass;
using kiv::txt::unicode::CharData;
using kiv::txt::unicode::LineBreakAction;
using kiv::txt::unicode::LineBreakProp;

const Color Scripture::_default_color(1.0f, 0.0f, 0.0f, 0.0f);

namespace {

constexpr const char *FALLBACK_FONT_NAME = "ArialUnicodeMS";
constexpr float FALLBACK_FONT_SIZE = 12;

template <class T>
void erase_range(std::vector<T> &arr, std::uint32_t start, std::uint32_t end) {
  arr.erase(arr.begin() + start, arr.begin() + end);
}

// Little-endian writing and bounded reading of the snapshot.
void put_bytes(std::vector<std::uint8_t> &data, const void *ptr, std::size_t len) {
  const auto *byte_ptr = static_cast<const std::uint8_t *>(ptr);
  data.insert(data.end(), byte_ptr, byte_ptr + len);
}

void put_u32(std::vector<std::uint8_t> &data, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

void put_u64(std::vector<std::uint8_t> &data, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

void put_color(std::vector<std::uint8_t> &data, const Color &color) {
  for (float f : {color._a, color._r, color._g, color._b}) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    put_u32(data, bits);
  }
}

class Reader {
public:
  Reader(const std::uint8_t *data_ptr, std::size_t len) : _data_ptr(data_ptr), _len(len) {}
  bool take(std::uint64_t &v, int nbr_bytes) {
    if (_data_ptr == nullptr || _len - _pos < static_cast<std::size_t>(nbr_bytes) || _pos > _len) {
      return false;
    }
    v = 0;
    for (int i = 0; i < nbr_bytes; ++i) {
      v |= static_cast<std::uint64_t>(_data_ptr[_pos + static_cast<std::size_t>(i)]) << (8 * i);
    }
    _pos += static_cast<std::size_t>(nbr_bytes);
    return true;
  }
  // A count whose elements of elem_size bytes all lie in the buffer.
  bool count(std::uint32_t &n, std::size_t elem_size) {
    std::uint64_t v = 0;
    if (!take(v, 4)) {
      return false;
    }
    n = static_cast<std::uint32_t>(v);
    return n <= (_len - _pos) / elem_size;
  }
  bool color(Color &color) {
    float f[4];
    for (float &value : f) {
      std::uint64_t v = 0;
      if (!take(v, 4)) {
        return false;
      }
      const auto bits = static_cast<std::uint32_t>(v);
      std::memcpy(&value, &bits, 4);
    }
    color = Color(f[0], f[1], f[2], f[3]);
    return true;
  }

private:
  const std::uint8_t *_data_ptr;
  std::size_t _len;
  std::size_t _pos = 0;
};

} // namespace

bool Scripture::operator==(const Scripture &other) const {
  return _char_arr == other._char_arr && _font_ptr_arr == other._font_ptr_arr &&
         _char_style_arr == other._char_style_arr && _color_arr == other._color_arr &&
         _second_color_arr == other._second_color_arr && _image_ptr_arr == other._image_ptr_arr;
}

void Scripture::end_edit() {
  update_line_break();
  update_direction();
}

void Scripture::push_state_font(const Font &font) { _cur_font_ptr_arr.push_back(&font); }

void Scripture::clear_state_font() { _cur_font_ptr_arr.clear(); }

const Font &Scripture::get_main_state_font() const {
  if (_cur_font_ptr_arr.empty()) {
    return FontManager::use_instance().get_font(FALLBACK_FONT_NAME, FALLBACK_FONT_SIZE);
  }
  return *_cur_font_ptr_arr.front();
}

void Scripture::insert(std::uint32_t pos, const std::u32string &str) {
  pos = std::min(pos, size());
  const auto n = str.size();
  _char_arr.insert(_char_arr.begin() + pos, str.begin(), str.end());
  std::vector<const Font *> font_arr;
  font_arr.reserve(n);
  for (char32_t c : str) {
    const auto cp = static_cast<std::int32_t>(c);
    const Font *font_ptr = nullptr;
    for (const Font *candidate_ptr : _cur_font_ptr_arr) {
      if (candidate_ptr->get_gid(cp) != 0) {
        font_ptr = candidate_ptr;
        break;
      }
    }
    if (font_ptr == nullptr) {
      font_ptr = &get_main_state_font();
    }
    font_arr.push_back(font_ptr);
  }
  _font_ptr_arr.insert(_font_ptr_arr.begin() + pos, font_arr.begin(), font_arr.end());
  _image_ptr_arr.insert(_image_ptr_arr.begin() + pos, n, nullptr);
  _char_style_arr.insert(_char_style_arr.begin() + pos, n, static_cast<std::uint8_t>(_cur_char_style));
  _color_arr.insert(_color_arr.begin() + pos, n, _cur_color);
  _second_color_arr.insert(_second_color_arr.begin() + pos, n, _cur_second_color);
}

void Scripture::insert(std::uint32_t pos, std::int32_t cp) { insert(pos, std::u32string(1, static_cast<char32_t>(cp))); }

void Scripture::insert(std::uint32_t pos, const char *utf8_0) {
  std::u32string str;
  if (utf8_0 != nullptr) {
    const char *cur_0 = utf8_0;
    while (*cur_0 != '\0') {
      long cp = 0;
      int len = 0;
      if (kiv::txt::utf8::Codec8::decode_char(cp, cur_0, len) != 0 || len <= 0) {
        break;
      }
      str.push_back(static_cast<char32_t>(cp));
      cur_0 += len;
    }
  }
  insert(pos, str);
}

void Scripture::insert_paragraph_separator(std::uint32_t pos) { insert(pos, _paragraph_separator); }

void Scripture::insert(std::uint32_t pos, const Image &image) {
  pos = std::min(pos, size());
  _char_arr.insert(_char_arr.begin() + pos, 0xFFFC);
  _font_ptr_arr.insert(_font_ptr_arr.begin() + pos, nullptr);
  _image_ptr_arr.insert(_image_ptr_arr.begin() + pos, &image);
  _char_style_arr.insert(_char_style_arr.begin() + pos, static_cast<std::uint8_t>(_cur_char_style));
  _color_arr.insert(_color_arr.begin() + pos, _cur_color);
  _second_color_arr.insert(_second_color_arr.begin() + pos, _cur_second_color);
}

void Scripture::erase(std::uint32_t start, std::uint32_t end) {
  end = std::min(end, size());
  if (start >= end) {
    return;
  }
  erase_range(_char_arr, start, end);
  erase_range(_font_ptr_arr, start, end);
  erase_range(_char_style_arr, start, end);
  erase_range(_color_arr, start, end);
  erase_range(_second_color_arr, start, end);
  erase_range(_image_ptr_arr, start, end);
}

void Scripture::truncate(std::uint32_t pos) {
  if (pos < size()) {
    erase(pos, size());
  }
}

void Scripture::clear() { erase(0, size()); }

void Scripture::set_font(std::uint32_t start, std::uint32_t end, const Font &font) {
  end = std::min(end, size());
  for (std::uint32_t i = start; i < end; ++i) {
    _font_ptr_arr[i] = &font;
  }
}

void Scripture::set_char_style(std::uint32_t start, std::uint32_t end, CharStyle style) {
  end = std::min(end, size());
  for (std::uint32_t i = start; i < end; ++i) {
    _char_style_arr[i] = static_cast<std::uint8_t>(style);
  }
}

void Scripture::set_color(std::uint32_t start, std::uint32_t end, const Color &color) {
  end = std::min(end, size());
  for (std::uint32_t i = start; i < end; ++i) {
    _color_arr[i] = color;
  }
}

void Scripture::set_second_color(std::uint32_t start, std::uint32_t end, const Color &color) {
  end = std::min(end, size());
  for (std::uint32_t i = start; i < end; ++i) {
    _second_color_arr[i] = color;
  }
}

const Font *Scripture::get_font(std::uint32_t pos) const { return pos < size() ? _font_ptr_arr[pos] : nullptr; }

const Image *Scripture::get_image(std::uint32_t pos) const { return pos < size() ? _image_ptr_arr[pos] : nullptr; }

Scripture::CharStyle Scripture::get_char_style(std::uint32_t pos) const {
  return pos < size() ? static_cast<CharStyle>(_char_style_arr[pos]) : CharStyle_NORMAL;
}

const Color &Scripture::get_color(std::uint32_t pos) const { return pos < size() ? _color_arr[pos] : _default_color; }

const Color &Scripture::get_second_color(std::uint32_t pos) const {
  return pos < size() ? _second_color_arr[pos] : _default_color;
}

std::string Scripture::get_utf8_str() const {
  std::string out;
  for (std::int32_t cp : _char_arr) {
    char buf[8];
    int len = 0;
    if (kiv::txt::utf8::Codec8::encode_char(buf, cp, len) == 0 && len > 0) {
      out.append(buf, static_cast<std::size_t>(len));
    }
  }
  return out;
}

std::uint32_t Scripture::get_next_cluster_boundary(std::uint32_t pos) const {
  if (pos >= size()) {
    return pos + 1;
  }
  std::uint32_t b = pos + 1;
  while (b < size() && !CharData::is_grapheme_cluster_boundary(_char_arr[b - 1], _char_arr[b])) {
    ++b;
  }
  return b;
}

std::uint32_t Scripture::get_previous_cluster_boundary(std::uint32_t pos) const {
  if (pos == 0) {
    return 0;
  }
  std::uint32_t b = std::min(pos - 1, size());
  while (b > 0 && b < size() && !CharData::is_grapheme_cluster_boundary(_char_arr[b - 1], _char_arr[b])) {
    --b;
  }
  return b;
}

std::uint32_t Scripture::get_next_font(std::uint32_t pos) const {
  if (pos >= size()) {
    return pos + 1;
  }
  std::uint32_t a = pos + 1;
  while (a < size() && _font_ptr_arr[a] == _font_ptr_arr[pos]) {
    ++a;
  }
  return a;
}

std::uint32_t Scripture::get_next_direction(std::uint32_t pos) const {
  if (pos >= size()) {
    return pos + 1;
  }
  const std::uint32_t n = std::min(size(), static_cast<std::uint32_t>(_direction_arr.size()));
  if (pos >= n) {
    return size();
  }
  std::uint32_t a = pos + 1;
  while (a < n && _direction_arr[a] == _direction_arr[pos]) {
    ++a;
  }
  return a < n ? a : size();
}

std::uint32_t Scripture::get_next_possible_line_break(std::uint32_t pos) const {
  if (pos >= size()) {
    return pos + 1;
  }
  std::uint32_t a = pos + 1;
  while (a < size() && (a - 1 >= _line_break_arr.size() || _line_break_arr[a - 1] == LineBreak_PROHIBITED)) {
    ++a;
  }
  return a;
}

std::uint32_t Scripture::get_next_explicit_break(std::uint32_t pos) const {
  if (pos >= size()) {
    return pos + 1;
  }
  std::uint32_t a = pos + 1;
  while (a < size() && (a - 1 >= _line_break_arr.size() || _line_break_arr[a - 1] != LineBreak_EXPLICIT)) {
    ++a;
  }
  return a;
}

std::uint32_t Scripture::get_next_run(std::uint32_t pos) const {
  return std::min({get_next_font(pos), get_next_direction(pos), get_next_explicit_break(pos),
                   std::max(size(), pos + 1)});
}

void Scripture::update_line_break() {
  const std::uint32_t n = size();
  _line_break_arr.assign(n, LineBreak_POSSIBLE);
  if (n == 0) {
    return;
  }
  std::vector<LineBreakProp> class_arr(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    LineBreakProp prop = CharData::get_line_break_prop(_char_arr[i]);
    if (prop == kiv::txt::unicode::LineBreakProp_CB) {
      prop = kiv::txt::unicode::LineBreakProp_B2;
    } else if (prop == kiv::txt::unicode::LineBreakProp_AI || prop == kiv::txt::unicode::LineBreakProp_XX) {
      prop = kiv::txt::unicode::LineBreakProp_AL;
    }
    class_arr[i] = prop;
  }
  std::vector<LineBreakAction> action_arr(n, kiv::txt::unicode::LineBreakAction_EXPLICIT);
  std::uint32_t done = 0;
  while (done < n) {
    const int used = CharData::find_line_breaks(action_arr.data() + done, class_arr.data() + done,
                                                static_cast<int>(n - done), CharData::find_complex_line_breaks_default);
    // Every call consumes at least one character.
    done += static_cast<std::uint32_t>(std::max(used, 1));
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    switch (action_arr[i]) {
    case kiv::txt::unicode::LineBreakAction_COMBINING_PROHIBITED:
    case kiv::txt::unicode::LineBreakAction_PROHIBITED:
      _line_break_arr[i] = LineBreak_PROHIBITED;
      break;
    case kiv::txt::unicode::LineBreakAction_EXPLICIT:
      _line_break_arr[i] = LineBreak_EXPLICIT;
      break;
    default:
      _line_break_arr[i] = LineBreak_POSSIBLE;
      break;
    }
  }
}

void Scripture::update_direction() {
  const std::uint32_t n = size();
  _direction_arr.assign(n, 0);
  std::vector<std::uint8_t> first_arr(n, 0);
  std::vector<BidiClass> class_arr(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    class_arr[i] = CharData::get_bidi_class(_char_arr[i]);
    switch (class_arr[i]) {
    case kiv::txt::unicode::BidiClass_R:
    case kiv::txt::unicode::BidiClass_AL:
    case kiv::txt::unicode::BidiClass_RLE:
    case kiv::txt::unicode::BidiClass_RLO:
    case kiv::txt::unicode::BidiClass_AN:
      first_arr[i] = 1;
      break;
    default:
      break;
    }
  }
  int d = -1;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (d < 0) {
      d = 0;
      for (std::uint32_t k = i; k < n; ++k) {
        if (class_arr[k] == kiv::txt::unicode::BidiClass_L) {
          break;
        }
        if (class_arr[k] == kiv::txt::unicode::BidiClass_R || class_arr[k] == kiv::txt::unicode::BidiClass_AL) {
          d = 1;
          break;
        }
      }
    }
    std::uint8_t dir = first_arr[i];
    switch (class_arr[i]) {
    case kiv::txt::unicode::BidiClass_PDF:
      dir = static_cast<std::uint8_t>(d);
      break;
    case kiv::txt::unicode::BidiClass_CS:
    case kiv::txt::unicode::BidiClass_NSM:
      dir = i == 0 ? static_cast<std::uint8_t>(d) : _direction_arr[i - 1];
      break;
    case kiv::txt::unicode::BidiClass_BN:
    case kiv::txt::unicode::BidiClass_WS:
    case kiv::txt::unicode::BidiClass_ON:
      dir = (i > 0 && i + 1 < n && _direction_arr[i - 1] == first_arr[i + 1]) ? _direction_arr[i - 1]
                                                                              : static_cast<std::uint8_t>(d);
      break;
    case kiv::txt::unicode::BidiClass_B:
    case kiv::txt::unicode::BidiClass_S:
      dir = static_cast<std::uint8_t>(d);
      d = -1;
      break;
    default:
      break;
    }
    _direction_arr[i] = dir;
  }
}

void Scripture::convert_fonts() {
  auto &manager = FontManager::use_instance();
  const Font *from_ptr = nullptr;
  const Font *to_ptr = nullptr;
  for (const Font *&font_ptr : _font_ptr_arr) {
    if (font_ptr == nullptr) {
      continue;
    }
    if (font_ptr != from_ptr) {
      from_ptr = font_ptr;
      to_ptr = &manager.get_font_for_thread(*font_ptr);
    }
    font_ptr = to_ptr;
  }
}

void Scripture::write(std::vector<std::uint8_t> &data) const {
  data.clear();
  put_u32(data, size());
  for (std::int32_t cp : _char_arr) {
    put_u32(data, static_cast<std::uint32_t>(cp));
  }
  put_u32(data, static_cast<std::uint32_t>(_font_ptr_arr.size()));
  for (const Font *font_ptr : _font_ptr_arr) {
    put_u64(data, reinterpret_cast<std::uintptr_t>(font_ptr));
  }
  put_u32(data, static_cast<std::uint32_t>(_char_style_arr.size()));
  put_bytes(data, _char_style_arr.data(), _char_style_arr.size());
  put_u32(data, static_cast<std::uint32_t>(_color_arr.size()));
  for (const Color &color : _color_arr) {
    put_color(data, color);
  }
  put_u32(data, static_cast<std::uint32_t>(_second_color_arr.size()));
  for (const Color &color : _second_color_arr) {
    put_color(data, color);
  }
  put_u32(data, static_cast<std::uint32_t>(_image_ptr_arr.size()));
  for (const Image *image_ptr : _image_ptr_arr) {
    put_u64(data, reinterpret_cast<std::uintptr_t>(image_ptr));
  }
  put_u32(data, static_cast<std::uint32_t>(_direction_arr.size()));
  put_bytes(data, _direction_arr.data(), _direction_arr.size());
  put_u32(data, static_cast<std::uint32_t>(_line_break_arr.size()));
  for (LineBreak lb : _line_break_arr) {
    put_u32(data, static_cast<std::uint32_t>(lb));
  }
  put_u32(data, static_cast<std::uint32_t>(_cur_font_ptr_arr.size()));
  for (const Font *font_ptr : _cur_font_ptr_arr) {
    put_u64(data, reinterpret_cast<std::uintptr_t>(font_ptr));
  }
  put_u32(data, static_cast<std::uint32_t>(_cur_char_style));
  put_color(data, _cur_color);
  put_color(data, _cur_second_color);
}

bool Scripture::read(const std::uint8_t *data_ptr, std::size_t len) {
  Reader reader(data_ptr, len);
  Scripture text;
  std::uint32_t n = 0;
  std::uint64_t v = 0;
  if (!reader.count(n, 4)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    reader.take(v, 4);
    text._char_arr.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
  }
  if (!reader.count(n, 8)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    reader.take(v, 8);
    text._font_ptr_arr.push_back(reinterpret_cast<const Font *>(static_cast<std::uintptr_t>(v)));
  }
  if (!reader.count(n, 1)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    reader.take(v, 1);
    text._char_style_arr.push_back(static_cast<std::uint8_t>(v));
  }
  for (auto *color_arr_ptr : {&text._color_arr, &text._second_color_arr}) {
    if (!reader.count(n, 16)) {
      return false;
    }
    color_arr_ptr->resize(n);
    for (Color &color : *color_arr_ptr) {
      reader.color(color);
    }
  }
  if (!reader.count(n, 8)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    reader.take(v, 8);
    text._image_ptr_arr.push_back(reinterpret_cast<const Image *>(static_cast<std::uintptr_t>(v)));
  }
  if (!reader.count(n, 1)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    reader.take(v, 1);
    text._direction_arr.push_back(static_cast<std::uint8_t>(v));
  }
  if (!reader.count(n, 4)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    reader.take(v, 4);
    text._line_break_arr.push_back(static_cast<LineBreak>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v))));
  }
  if (!reader.count(n, 8)) {
    return false;
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    reader.take(v, 8);
    text._cur_font_ptr_arr.push_back(reinterpret_cast<const Font *>(static_cast<std::uintptr_t>(v)));
  }
  if (!reader.take(v, 4) || !reader.color(text._cur_color) || !reader.color(text._cur_second_color)) {
    return false;
  }
  text._cur_char_style = static_cast<CharStyle>(static_cast<std::uint32_t>(v));
  // The six per-character arrays keep one length.
  const std::size_t size = text._char_arr.size();
  if (text._font_ptr_arr.size() != size || text._char_style_arr.size() != size || text._color_arr.size() != size ||
      text._second_color_arr.size() != size || text._image_ptr_arr.size() != size) {
    return false;
  }
  *this = std::move(text);
  convert_fonts();
  return true;
}

void Scripture::print_debug(std::uint32_t pos) const {
  if (pos >= size()) {
    return;
  }
  std::printf("%4ld ", static_cast<long>(pos));
  std::string str;
  kiv::txt::utf8::Codec8::encode_char(str, 0x202D);
  std::string ch;
  kiv::txt::utf8::Codec8::encode_char(ch, _char_arr[pos]);
  std::printf("%s ", (str + ch).c_str());
  if (get_next_cluster_boundary(pos) == pos + 1) {
    std::printf("_");
  }
  std::printf(" ");
  if (pos < _line_break_arr.size()) {
    const LineBreak lb = _line_break_arr[pos];
    std::printf("%s", lb == LineBreak_POSSIBLE ? "-" : lb == LineBreak_PROHIBITED ? "|" : "!");
  }
  std::printf(" ");
  if (pos < _direction_arr.size()) {
    std::printf("%s", _direction_arr[pos] == 0 ? "L" : "R");
  }
  std::printf("\n");
}

void Scripture::print_debug() const {
  for (std::uint32_t pos = 0; pos < size(); ++pos) {
    print_debug(pos);
  }
}

} // namespace kiv::zarn
