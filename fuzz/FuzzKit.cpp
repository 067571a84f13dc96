#include "FuzzKit.h"

#include "kiv/odbg/LogMgr.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/DocumentWriter.h"
#include "kiv/vorl/object/Args.h"

#include <cstdio>
#include <cstdlib>

namespace kiv::vorl::fuzz {

using test::TestBox;
using test::TestDocument;
using test::TestElem;
using test::TestRoot;

namespace {

int discard(int, kiv::odbg::LogMgr::PluginLogRecord *) { return 0; }

TestElem &add(Array<TestElem> &arr, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return *arr.insert(arr.end(), args);
}

TestElem &add(Collection<TestElem> &coll, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  return *coll.insert(args);
}

} // namespace

void init() {
  static const bool done = [] {
    kiv::odbg::LogMgr::create_as_plugin("fuzz", &discard);
    test::declare_test_schema();
    return true;
  }();
  (void)done;
}

void fail(const char *what_0) {
  std::fprintf(stderr, "finding: %s\n", what_0);
  std::abort();
}

void fail(const char *what_0, const std::string &expected, const std::string &got) {
  if (std::getenv("KIV_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "--- expected\n%s\n--- got\n%s\n", expected.c_str(), got.c_str());
  }
  fail(what_0);
}

std::string write_text(DocumentBase &doc, bool zlib_flag) {
  std::string text;
  DataStreamOutput out;
  out.set_mem_output(text);
  if (zlib_flag) {
    out.set_filter_zlib();
  }
  DocumentWriter writer(doc, true);
  const int rc = writer.write(out);
  if (out.close() != 0 || rc != 0) {
    return {};
  }
  return text;
}

int read_into(DocumentBase &doc, const std::uint8_t *data, std::size_t size, bool users_flag) {
  DocumentReader reader;
  int rc = reader.load_no_copy(data, size);
  if (rc == 0) {
    rc = reader.read();
  }
  if (rc == 0) {
    rc = reader.exec(doc);
  }
  if (rc == 0 && users_flag) {
    reader.get_users(doc.use_user_manager());
  }
  return rc;
}

bool Cursor::take(std::size_t n, const std::uint8_t *&ptr) {
  if (_size - _pos < n) {
    _pos = _size;
    return false;
  }
  ptr = _data + _pos;
  _pos += n;
  return true;
}

std::uint64_t Cursor::take_be(int byte_cnt) {
  const std::uint8_t *p = nullptr;
  std::uint64_t v = 0;
  if (take(static_cast<std::size_t>(byte_cnt), p)) {
    for (int i = 0; i < byte_cnt; ++i) {
      v = (v << 8) | p[i];
    }
  }
  return v;
}

Bytes Cursor::take_record() {
  const auto n = static_cast<std::size_t>(take_be(2));
  const std::size_t start = _pos;
  const std::uint8_t *p = nullptr;
  if (!take(n, p)) {
    return Bytes(_data + start, _data + _size);
  }
  return Bytes(p, p + n);
}

void put_be(Bytes &bytes, std::uint64_t v, int byte_cnt) { test::append_be(bytes, v, byte_cnt); }

void put_record(Bytes &bytes, const Bytes &record) {
  put_be(bytes, record.size(), 2);
  bytes.insert(bytes.end(), record.begin(), record.end());
}

const std::string &small_text() {
  static const std::string text = [] {
    TestDocument doc;
    build_small(doc);
    return write_text(doc);
  }();
  return text;
}

Bytes build_small(TestDocument &doc) {
  TestRoot &root = doc.use_root();
  root._flag = true;
  root._count = 3;
  root._gain = 0.5;
  root._name.set("small");
  root._point._x = 1.5;
  TestElem &first = add(root._elem_arr, 0.25, 1);
  add(root._elem_arr, 0.75, 2);
  add(root._elem_coll, 1.0, 3);
  add(root._elem_coll, 2.0, 4);
  Args box_args;
  box_args.push(std::int64_t{1});
  TestBox &box = *root._box_coll.insert(box_args);
  TestElem &inside = add(box._elem_coll, 1.5, 5);
  add(box._elem_arr, 0.5, 6);
  box._pick = &inside;
  root._elem_ref = &first;
  const auto tx = doc.commit();
  return Bytes(tx.begin(), tx.end());
}

Bytes change_small(TestDocument &doc) {
  TestRoot &root = doc.use_root();
  root._count = 4;
  root._gain = -0.0;
  root._point._y = 2.5;
  root._elem_ref = nullptr;
  root._elem_arr.erase(root._elem_arr.begin());
  add(root._elem_coll, 3.0, 7);
  TestBox &box = *root._box_coll.begin();
  box._pick = nullptr;
  root._elem_coll.move(box._elem_coll, box._elem_coll.begin());
  const auto tx = doc.commit();
  return Bytes(tx.begin(), tx.end());
}

} // namespace kiv::vorl::fuzz
