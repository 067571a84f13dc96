#pragma once

#include "kiv/vorl/object/BasicType.h"
#include "kiv/vorl/object/Codec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::vorl {

class Args;

// A byte-string member of a document class: names and texts, parameter
// blocks, raw MIDI bytes. Besides its bytes it carries how a document file
// stores it (inline on the owner's line or as a stream of its own, and the
// encoders applied there); those settings play no part in transactions.
// The blob counts as changed exactly while its bytes differ from the bytes of
// the last synchronization, and then holds one change mark.
class Blob : public BasicType {
public:
  // The blob codecs, applied in list order when the blob is written.
  using Encoder = Codec::Encoder;
  static constexpr Encoder Encoder_BASE64 = Codec::Encoder_BASE64;
  static constexpr Encoder Encoder_DEFLATE = Codec::Encoder_DEFLATE;
  static constexpr Encoder Encoder_ESCAPED_ASCII = Codec::Encoder_ESCAPED_ASCII;
  static constexpr Encoder Encoder_HEXADECIMAL = Codec::Encoder_HEXADECIMAL;
  using Bytes = std::vector<std::uint8_t>;
  using EncoderArr = Codec::EncoderArr;

  explicit Blob(DocumentBase &document) : BasicType(document) {}

  const Bytes &get() const { return _data; }
  const Bytes &get_old_data() const { return _old_data; }
  bool did_data_change() const { return !_old_cur_equal_flag; }
  bool empty() const { return _data.empty(); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(_data.size()); }
  std::string to_string() const { return std::string(_data.begin(), _data.end()); }
  // Orders blobs by reference.
  bool operator<(const Blob &other) const { return get_ref() < other.get_ref(); }

  // Recording assignments: the bytes held record nothing. data_ptr may be
  // null when size is 0.
  void set(const std::uint8_t *data_ptr, std::uint32_t size) { make_transaction_and_set(data_ptr, size); }
  void set(const std::string &text);
  void ctor(const std::uint8_t *data_ptr, std::uint32_t size) { make_transaction_and_set(data_ptr, size); }
  void clear() { make_transaction_and_set(nullptr, 0); }
  // Recording overwrite of size bytes from pos; the blob never grows or
  // shrinks: a range past the end, or bytes already there, change nothing.
  void subset(std::uint32_t pos, const std::uint8_t *data_ptr, std::uint32_t size) {
    make_transaction_and_subset(pos, data_ptr, size);
  }
  // Takes the next creation argument's bytes when the list is not empty; an
  // argument without bytes leaves the blob empty.
  void ctor(Args &args);

  void push_encoder(Encoder encoder) { _encoder_arr.push_back(encoder); }
  void push_encoder_base64() { push_encoder(Encoder_BASE64); }
  void push_encoder_deflate() { push_encoder(Encoder_DEFLATE); }
  void push_encoder_escaped_ascii() { push_encoder(Encoder_ESCAPED_ASCII); }
  void push_encoder_hexadecimal() { push_encoder(Encoder_HEXADECIMAL); }
  void reset_encoder_arr() { _encoder_arr.clear(); }
  const EncoderArr &get_encoder_arr() const { return _encoder_arr; }
  void set_inline(bool inline_flag) { _inline_flag = inline_flag; }
  bool is_inline() const { return _inline_flag; }

  // Non-recording paths, used when set and subset instructions are executed
  // or reversed. subset_blob ignores a range that does not fit the data.
  void set_blob(const std::uint8_t *data_ptr, std::uint32_t size);
  void subset_blob(std::uint32_t pos, const std::uint8_t *data_ptr, std::uint32_t size);

  // Names the class "kiv.vorl.Blob" and declares it.
  static void declare();

protected:
  // Records the empty blob.
  void do_backup() override { clear(); }
  void do_synchronize() override;

private:
  void make_transaction_and_set(const std::uint8_t *data_ptr, std::uint32_t size);
  void make_transaction_and_subset(std::uint32_t pos, const std::uint8_t *data_ptr, std::uint32_t size);
  // Re-derives the unchanged flag from the whole data, pairing each flip
  // with one invalidate or validate.
  void update_change_mark();
  static bool fits(std::size_t data_size, std::uint32_t pos, std::uint32_t size) {
    return static_cast<std::uint64_t>(pos) + size <= data_size;
  }

  Bytes _data;
  Bytes _old_data;
  EncoderArr _encoder_arr;
  bool _old_cur_equal_flag = true;
  bool _inline_flag = false;
};

} // namespace kiv::vorl
