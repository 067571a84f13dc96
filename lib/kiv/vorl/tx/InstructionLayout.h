#pragma once

// The byte layout of a transaction instruction.
//
// A transaction is the plain concatenation of instructions: no header, no
// count, no checksum. All integers are big-endian; a ref is a signed 64-bit
// object reference, a count an unsigned 32-bit byte count. The opcode byte is
// target (high nibble) | operation (low nibble: 1 set, 2 insert, 3 erase,
// 4 move, 5 subset). Offsets are from the opcode byte; n and m are counts.
//
//  op    instruction         at: field                                       size
//  0x01  bool set            1: ref, 9: new u8, 10: old u8 (1 true, 0 false) 11
//  0x11  int64 set           1: ref, 9: new s64, 17: old s64                 25
//  0x21  enum set            as int64 set                                    25
//  0x31  float64 set         as int64 set, the IEEE-754 bits                 25
//  0x71  object ref set      as int64 set, the refs held (0: none)           25
//  0x41  blob set            1: ref, 9: n, 13: n new bytes,                  17+n+m
//                            13+n: m, 17+n: m old bytes
//  0x45  blob subset         1: ref, 9: position u32, 13: n,                 17+2n
//                            17: n new bytes, 17+n: n old bytes
//  0x52  array insert        1: array ref, 9: key size n (not 0),            25+n
//  0x53  array erase            13: key n bytes, 13+n: element ref,
//                               21+n: class id u32
//  0x54  array move          1: destination array ref, 9: key size n,        25+n+m
//                            13: destination key, 13+n: source array ref,
//                            21+n: key size m, 25+n: source key
//  0x62  collection insert   1: collection ref, 9: element ref,              21
//  0x63  collection erase       17: class id u32
//  0x64  collection move     1: destination ref, 9: source ref,              25
//                            17: element ref
//  0x81  cue                 1: ref, 9: n, 13: n data bytes                  13+n
//
// Sets store the new value first. Every count must be covered by the bytes
// that follow it; a blob subset of 0 bytes must still be followed by another
// byte of the transaction, and an array key is never empty.

#include <array>
#include <cstdint>

namespace kiv::vorl::instruction {

// High nibble of the opcode, already shifted.
enum Target : std::uint8_t {
  Target_BOOL = 0x00,
  Target_INT64 = 0x10,
  Target_ENUM = 0x20, // value travels as a 64-bit integer
  Target_FLOAT64 = 0x30,
  Target_BLOB = 0x40,
  Target_ARRAY = 0x50,
  Target_COLLECTION = 0x60,
  Target_OBJECT_REF = 0x70,
  Target_CUE = 0x80,
};

// Low nibble of the opcode.
enum Command : std::uint8_t {
  Command_SET = 1,
  Command_INSERT = 2,
  Command_ERASE = 3,
  Command_MOVE = 4,
  Command_SUBSET = 5,
};

constexpr std::uint8_t target_mask = 0xF0;
constexpr std::uint8_t command_mask = 0x0F;

constexpr std::uint8_t opcode(Target target, Command command) {
  return static_cast<std::uint8_t>(static_cast<unsigned>(target) | static_cast<unsigned>(command));
}

constexpr std::uint8_t op_bool_set = opcode(Target_BOOL, Command_SET);
constexpr std::uint8_t op_int64_set = opcode(Target_INT64, Command_SET);
constexpr std::uint8_t op_enum_set = opcode(Target_ENUM, Command_SET);
constexpr std::uint8_t op_float64_set = opcode(Target_FLOAT64, Command_SET);
constexpr std::uint8_t op_object_ref_set = opcode(Target_OBJECT_REF, Command_SET);
constexpr std::uint8_t op_blob_set = opcode(Target_BLOB, Command_SET);
constexpr std::uint8_t op_blob_subset = opcode(Target_BLOB, Command_SUBSET);
constexpr std::uint8_t op_array_insert = opcode(Target_ARRAY, Command_INSERT);
constexpr std::uint8_t op_array_erase = opcode(Target_ARRAY, Command_ERASE);
constexpr std::uint8_t op_array_move = opcode(Target_ARRAY, Command_MOVE);
constexpr std::uint8_t op_collection_insert = opcode(Target_COLLECTION, Command_INSERT);
constexpr std::uint8_t op_collection_erase = opcode(Target_COLLECTION, Command_ERASE);
constexpr std::uint8_t op_collection_move = opcode(Target_COLLECTION, Command_MOVE);
constexpr std::uint8_t op_cue = opcode(Target_CUE, Command_SET);

// Field sizes.
constexpr std::uint32_t op_size = 1;
constexpr std::uint32_t ref_size = 8;
constexpr std::uint32_t value_size = 8; // int64, enum, float64 and object ref values
constexpr std::uint32_t count_size = 4; // counts, blob positions and class ids

// The offsets of the table above, each a sum of the fields before it.
constexpr std::uint32_t at_ref = op_size;                                // 1: every instruction's first ref
constexpr std::uint32_t at_after_ref = at_ref + ref_size;                // 9
constexpr std::uint32_t bool_set_size = at_after_ref + 2;                // 11: two u8 values
constexpr std::uint32_t at_after_count = at_after_ref + count_size;      // 13: past the count at 9
constexpr std::uint32_t blob_size = at_after_count + count_size;         // 17: a blob's two counts, no bytes
constexpr std::uint32_t at_after_ref_count_ref = at_after_count + ref_size; // 21: array move's second count
constexpr std::uint32_t collection_change_size = at_after_ref + ref_size + count_size; // 21
constexpr std::uint32_t value_set_size = at_after_ref + 2 * value_size;  // 25
constexpr std::uint32_t array_change_size = at_after_ref_count_ref + count_size; // 25: with an empty key
constexpr std::uint32_t array_move_size = at_after_ref_count_ref + count_size;   // 25: with empty keys
constexpr std::uint32_t collection_move_size = at_after_ref + 2 * ref_size;      // 25
constexpr std::uint32_t cue_size = at_after_count;                       // 13: without data

// A count inside an instruction and the runs of bytes it sizes.
struct Count {
  // Offset of the count, leaving out the runs of the counts before it;
  // 0 when there is no such count.
  std::uint8_t at = 0;
  // Runs of count bytes that it sizes (a subset carries new and old bytes).
  std::uint8_t runs = 0;
  // Bytes that must be in the transaction at `at` before the count is read:
  // compilation refuses a shorter stream there with the code of an overrun.
  // An array key's size is read once its first byte is there (a cut one
  // fails in the reader); a blob subset's count needs a byte after it.
  std::uint8_t need = 0;
  // An array key: a count of 0 is refused.
  bool key = false;
};

// One row of the table above.
struct Layout {
  std::uint8_t op = 0;
  std::uint8_t size = 0; // with every count 0; 0 for an opcode outside the table
  Count count[2] = {};
  // The instruction that undoes it has this opcode (a cue has no inverse).
  std::uint8_t inverse_op = 0;
};

constexpr Count no_count{};
// A count of byte runs at `at` that needs `need` bytes there to be read.
constexpr Count bytes_count(std::uint32_t at, std::uint8_t runs, std::uint32_t need) {
  return Count{static_cast<std::uint8_t>(at), runs, static_cast<std::uint8_t>(need), false};
}
// An array key's size at `at`, read once its first byte is there.
constexpr Count key_count(std::uint32_t at) { return Count{static_cast<std::uint8_t>(at), 1, 1, true}; }

// The table, the first row of each target being its set or insert.
inline constexpr Layout layouts[] = {
    {op_bool_set, bool_set_size, {no_count, no_count}, op_bool_set},
    {op_int64_set, value_set_size, {no_count, no_count}, op_int64_set},
    {op_enum_set, value_set_size, {no_count, no_count}, op_enum_set},
    {op_float64_set, value_set_size, {no_count, no_count}, op_float64_set},
    {op_object_ref_set, value_set_size, {no_count, no_count}, op_object_ref_set},
    {op_blob_set, blob_size, {bytes_count(at_after_ref, 1, count_size), bytes_count(at_after_count, 1, count_size)},
     op_blob_set},
    {op_blob_subset, blob_size, {bytes_count(at_after_count, 2, count_size + 1), no_count}, op_blob_subset},
    {op_array_insert, array_change_size, {key_count(at_after_ref), no_count}, op_array_erase},
    {op_array_erase, array_change_size, {key_count(at_after_ref), no_count}, op_array_insert},
    {op_array_move, array_move_size, {key_count(at_after_ref), key_count(at_after_ref_count_ref)}, op_array_move},
    {op_collection_insert, collection_change_size, {no_count, no_count}, op_collection_erase},
    {op_collection_erase, collection_change_size, {no_count, no_count}, op_collection_insert},
    {op_collection_move, collection_move_size, {no_count, no_count}, op_collection_move},
    {op_cue, cue_size, {bytes_count(at_after_ref, 1, count_size), no_count}, 0},
};

namespace detail {
// Opcode → its row (a row of size 0 when there is none), built at compile
// time.
constexpr std::array<Layout, 256> make_by_op() {
  std::array<Layout, 256> rows{};
  for (const Layout &row : layouts) {
    rows[row.op] = row;
  }
  return rows;
}
// Target (high nibble) → its first row.
constexpr std::array<Layout, 16> make_by_target() {
  std::array<Layout, 16> rows{};
  for (std::size_t i = std::size(layouts); i-- > 0;) {
    rows[layouts[i].op >> 4] = layouts[i];
  }
  return rows;
}
inline constexpr std::array<Layout, 256> by_op = make_by_op();
inline constexpr std::array<Layout, 16> by_target = make_by_target();
} // namespace detail

// The row of op, or null for an opcode outside the table.
constexpr const Layout *layout_of(std::uint8_t op) {
  const Layout &row = detail::by_op[op];
  return row.size == 0 ? nullptr : &row;
}

// The first row of op's target, or null for a target outside the table.
constexpr const Layout *target_layout_of(std::uint8_t op) {
  const Layout &row = detail::by_target[op >> 4];
  return row.size == 0 ? nullptr : &row;
}

} // namespace kiv::vorl::instruction
