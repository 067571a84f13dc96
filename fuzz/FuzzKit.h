#pragma once

// What the harnesses share: a quiet log, the test schema, documents written
// and read through the project's own writer and reader, and the small
// replicas the seeds and the machine harness start from.

#include "TestSchema.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::vorl::fuzz {

using Bytes = std::vector<std::uint8_t>;

// Once per process: the log goes nowhere (a refusal per input would slow the
// run to the speed of the terminal) and the test schema is declared.
void init();

// A finding: the harness stops the process with what broke.
[[noreturn]] void fail(const char *what_0);
// The same, with the two texts that differ printed when KIV_FUZZ_VERBOSE is set.
[[noreturn]] void fail(const char *what_0, const std::string &expected, const std::string &got);

// The plain text of a document, as the writer makes it ("zlib" when zlib_flag).
std::string write_text(DocumentBase &doc, bool zlib_flag = false);

// Reads text into doc (a fresh test document), with its users when
// users_flag; 0 or the reader's code.
int read_into(DocumentBase &doc, const std::uint8_t *data, std::size_t size, bool users_flag = true);

// Inputs made of fields: big-endian numbers and records (a 16-bit length,
// then the bytes; a cut record takes what is left). Past the end, numbers
// read 0 and records are empty.
class Cursor {
public:
  Cursor(const std::uint8_t *data, std::size_t size) : _data(data), _size(size) {}
  bool empty() const { return _pos >= _size; }
  std::uint64_t take_be(int byte_cnt);
  Bytes take_record();

private:
  bool take(std::size_t n, const std::uint8_t *&ptr);
  const std::uint8_t *_data;
  std::size_t _size;
  std::size_t _pos = 0;
};
// What Cursor reads, for the seed maker.
void put_be(Bytes &bytes, std::uint64_t v, int byte_cnt);
void put_record(Bytes &bytes, const Bytes &record);

// The small replica's text, built once (array keys are drawn at random, so
// each build differs): replicas of it are read from this text.
const std::string &small_text();

// A small replica: every kind of member set, elements in the root's array
// and collection, a box holding its own containers and a reference.
Bytes build_small(test::TestDocument &doc);
// A second state of the same replica: values changed, an element dropped,
// one added, one moved from a box's collection to the root's. Each returns
// the transaction it recorded.
Bytes change_small(test::TestDocument &doc);

} // namespace kiv::vorl::fuzz
