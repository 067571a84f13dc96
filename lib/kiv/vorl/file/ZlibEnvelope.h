#pragma once

// The "zlib" document envelope: the four bytes "zlib", the inflated length
// (uint32, big-endian), then one zlib stream of the document text. The
// writer makes it (DataStreamOutput::set_filter_zlib); every reader of a
// document that may come in it opens it here.

#include <cstdint>
#include <span>
#include <vector>

namespace kiv::vorl {

// Largest inflated length a "zlib" document may declare: a lying header must
// not make a replica or the server allocate without limit.
inline constexpr std::uint32_t MAX_ZLIB_DOCUMENT_SIZE = 256u << 20;

// zlib never inflates one byte to more than about a thousand: a declared
// length past this ratio to the compressed bytes (plus a little slack) is a
// lie, refused before anything is allocated.
inline constexpr std::uint64_t ZLIB_MAX_RATIO = 1032;
inline constexpr std::uint64_t ZLIB_RATIO_SLACK = 64;
// A document text is longer than its "%KTF" mark.
inline constexpr std::uint32_t MIN_ZLIB_DOCUMENT_SIZE = 5;

// Why an envelope was refused; callers turn it into their own codes.
enum class ZlibFault {
  none,               // unwrapped, or no envelope at all
  cut_envelope,       // "zlib" without the whole length
  too_small,          // declares no more than the 4 bytes of "%KTF"
  over_limit,         // declares more than the caller's limit
  over_ratio,         // declares more than its compressed bytes can hold
  bad_stream,         // the stream does not inflate
  more_than_declared, // the stream holds more than declared
  less_than_declared, // the stream inflates to less than declared
};

// text: bytes itself when they do not start with "zlib", else the inflated
// text, held in inflated. A refusal is logged once, as "<who_0>: ..." (who_0
// the caller's "Class::op()"), and leaves text empty.
ZlibFault unwrap_zlib_document(std::span<const std::uint8_t> bytes, std::uint32_t limit, const char *who_0,
                               std::vector<std::uint8_t> &inflated, std::span<const std::uint8_t> &text);

} // namespace kiv::vorl
