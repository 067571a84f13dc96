#pragma once

// The render order the main program hands the engine (root signal 7) and
// the engine's answer (root signal 8). Big-endian, fields in this order:
//
// | record         | field                          | wire                      |
// |----------------|--------------------------------|---------------------------|
// | BounceInfo     | _sample_freq, _start_ts,       | double, double, double    |
// |                | _end_ts                        |                           |
// |                | _item_list                     | uint32 count, Items       |
// | Item           | _plugin_ref, _pin_nbr          | int64, int64              |
// |                | _format, _conv                 | uint8, uint8 (low byte)   |
// |                | _ogg_encoding_vbr              | float                     |
// |                | _mp3_bit_rate                  | uint32                    |
// |                | _dst_path                      | string                    |
// |                | _cb_rack_ref                   | int64                     |
// |                | _reimport_flag,                | bool, bool                |
// |                | _push_mix_down_flag            |                           |
// |                | _server_url, _auth_token,      | string x 3                |
// |                | _session_id                    |                           |
// |                | _soundcloud_push_mix_down_flag | bool                      |
// |                | _soundcloud_access_token,      | string, string            |
// |                | _soundcloud_song_title         |                           |
// |                | _soundcloud_private_flag       | bool                      |
// | BounceDoneInfo | _err, _soundcloud_song_id      | int32, int32              |
//
// A string is a uint32 byte count and the bytes. An enumeration travels as
// its low byte and comes back as that byte's unsigned value (-1 as 255).
// The two tokens are credentials: nothing here logs or traces a record.

#include <cstdint>
#include <list>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class BounceInfo {
public:
  enum Format : std::int32_t {
    Format_INVALID = -1,
    Format_WAV_S16 = 0,
    Format_WAV_S24 = 1,
    Format_WAV_F32 = 2, // 32-bit float
    Format_NBR_ELT = 3,
  };
  enum Conv : std::int32_t {
    Conv_NONE = 0, // the WAV file stays
    Conv_OGG = 1,
    Conv_MP3 = 2,
  };

  // One rendered output and what becomes of it.
  class Item {
  public:
    Item() = default;
    Item(const Item &) = default;
    Item &operator=(const Item &) = default;
    virtual ~Item() = default;

    void write(kiv::util::BinaryStreamOutputBase &stream) const;
    // 0 whatever happens: a field the stream cannot supply keeps its value.
    int read(kiv::util::BinaryStreamInput &stream);
    // The same reads; the first failure's code (Err_EOS), for receivers that
    // drop a payload cut short.
    int read_checked(kiv::util::BinaryStreamInput &stream);

    std::int64_t _plugin_ref = 0;
    std::int64_t _pin_nbr = -1;
    Format _format = Format_INVALID;
    Conv _conv = Conv_NONE;
    float _ogg_encoding_vbr = 1.0f;
    std::uint32_t _mp3_bit_rate = 512; // kbit/s
    std::string _dst_path;             // UTF-8
    std::int64_t _cb_rack_ref = 0;     // receives rack signal 0 when done; 0 for none
    bool _reimport_flag = false;
    bool _push_mix_down_flag = false;
    std::string _server_url;
    std::string _auth_token;
    std::string _session_id;
    bool _soundcloud_push_mix_down_flag = false;
    std::string _soundcloud_access_token;
    std::string _soundcloud_song_title;
    bool _soundcloud_private_flag = false;
  };

  BounceInfo() = default;
  virtual ~BounceInfo() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0 whatever happens; items read before a failure stay.
  int read(kiv::util::BinaryStreamInput &stream);
  int read_checked(kiv::util::BinaryStreamInput &stream);

  double _sample_freq = 44100.0; // Hz
  double _start_ts = 0.0;        // beats
  double _end_ts = 0.0;          // beats
  std::list<Item> _item_list;
};

// The result of one render.
class BounceDoneInfo {
public:
  BounceDoneInfo() = default;
  virtual ~BounceDoneInfo() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0 whatever happens.
  int read(kiv::util::BinaryStreamInput &stream);
  int read_checked(kiv::util::BinaryStreamInput &stream);

  // 0 when the render and every step after it succeeded, else the first
  // failed step's code.
  std::int32_t _err = -1;
  std::int32_t _soundcloud_song_id = -1;
};

} // namespace kiv::tessor::model
