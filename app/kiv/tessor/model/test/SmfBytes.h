#pragma once

// Standard MIDI File bytes built by hand for the import tests.

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace kiv::tessor::model::test::smf {

using Bytes = std::vector<std::uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

inline Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }
inline Bytes be16(std::uint32_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
inline Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

inline Bytes chunk(const std::string &tag, const Bytes &data) {
  return cat({text(tag), be32(static_cast<std::uint32_t>(data.size())), data});
}

// A variable-length number.
inline Bytes vlq(std::uint32_t v) {
  Bytes out{static_cast<std::uint8_t>(v & 0x7F)};
  while ((v >>= 7) != 0) {
    out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
  }
  return out;
}

// A header and one track chunk per event list, as given.
inline Bytes smf(std::uint32_t format, std::uint32_t division, std::initializer_list<Bytes> tracks) {
  Bytes all = chunk("MThd", cat({be16(format), be16(static_cast<std::uint32_t>(tracks.size())), be16(division)}));
  for (const Bytes &track : tracks) {
    all = cat({all, chunk("MTrk", track)});
  }
  return all;
}

inline Bytes on(std::uint32_t delta, int channel, int note, int velocity) {
  return cat({vlq(delta), Bytes{static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(note),
                                static_cast<std::uint8_t>(velocity)}});
}

inline Bytes off(std::uint32_t delta, int channel, int note) {
  return cat({vlq(delta), Bytes{static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(note), 0x40}});
}

inline Bytes meta(std::uint32_t delta, std::uint8_t type, const Bytes &data) {
  return cat({vlq(delta), Bytes{0xFF, type}, vlq(static_cast<std::uint32_t>(data.size())), data});
}

inline Bytes track_name(std::uint32_t delta, const std::string &name) { return meta(delta, 0x03, text(name)); }
inline Bytes instrument_name(std::uint32_t delta, const std::string &name) { return meta(delta, 0x04, text(name)); }
inline Bytes end_of_track(std::uint32_t delta) { return meta(delta, 0x2F, Bytes{}); }

inline void write_file(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kiv::tessor::model::test::smf
