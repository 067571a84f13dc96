#pragma once

// Builds MIDI file bytes for the tests.

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace kiv::tessor::midi::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

inline Bytes be16(std::uint32_t val) {
  return {static_cast<std::uint8_t>(val >> 8), static_cast<std::uint8_t>(val)};
}

inline Bytes be32(std::uint32_t val) {
  return cat({be16(val >> 16), be16(val & 0xFFFF)});
}

inline Bytes text(const std::string &txt) {
  return Bytes(txt.begin(), txt.end());
}

inline Bytes chunk(const char *id, const Bytes &data) {
  return cat({text(id), be32(static_cast<std::uint32_t>(data.size())), data});
}

inline Bytes head(std::uint32_t format, std::uint32_t nbr_tracks, std::uint32_t division) {
  return chunk("MThd", cat({be16(format), be16(nbr_tracks), be16(division)}));
}

// A track chunk of the given events, closed by an end-of-track event.
inline Bytes track(const Bytes &events) {
  return chunk("MTrk", cat({events, Bytes{0x00, 0xFF, 0x2F, 0x00}}));
}

inline Bytes var_len(std::uint32_t val) {
  Bytes groups;
  do {
    groups.insert(groups.begin(), static_cast<std::uint8_t>(val & 0x7F));
    val >>= 7;
  } while (val != 0);
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) {
    groups[i] |= 0x80;
  }
  return groups;
}

inline void write_bytes(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kiv::tessor::midi::test
