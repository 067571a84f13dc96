#include "kiv/tessor/client/net/IffInput.h"
#include "kiv/tessor/client/net/IffOutputRope.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kiv::tessor::client::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t fcc(const char (&s)[5]) {
  return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
         (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

void put_word(Bytes &out, std::uint32_t val) {
  std::uint8_t w[4];
  IffInput::write_word(w, val);
  out.insert(out.end(), w, w + 4);
}

void put_text(Bytes &out, const std::string &txt) { out.insert(out.end(), txt.begin(), txt.end()); }

// A chunk with raw content (S = content + 8).
Bytes chunk(std::uint32_t id, const Bytes &content) {
  Bytes out;
  put_word(out, id);
  put_word(out, std::uint32_t(content.size() + 8));
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

// A whole message: length prefix and top-level chunk.
Bytes message(std::uint32_t id, const Bytes &content) {
  Bytes out;
  put_word(out, std::uint32_t(content.size() + 8));
  const Bytes top = chunk(id, content);
  out.insert(out.end(), top.begin(), top.end());
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

struct Seen {
  IffInput::Event::Type type;
  std::uint32_t length;
  std::uint64_t counter;
  std::uint32_t count;
  std::uint32_t id;
  std::string content;
};

// Enters the top-level chunk and iterates over "data" chunks only.
class Walker {
public:
  Walker() { _input.bind<Walker, &Walker::receive>(*this); }
  void feed(const Bytes &bytes) { _input.feed(bytes.data(), std::uint32_t(bytes.size())); }
  void receive(IffInput::Event &event) {
    const auto *p = reinterpret_cast<const char *>(event.content.data());
    _seen.push_back({event.type, event.length, event.counter, event.count, event.id,
                     std::string(p == nullptr ? "" : p, event.content.size())});
    if (event.type == IffInput::Event::Type_START) {
      _input.process_enter();
    } else if (event.type == IffInput::Event::Type_CHUNK && (_iterate_all_flag || event.id == fcc("data"))) {
      _input.process_iterate();
    }
  }

  IffInput _input;
  std::vector<Seen> _seen;
  bool _iterate_all_flag = false;
};

struct Collected {
  std::vector<Bytes> calls;
  void receive(IffOutputRope::Event &event) { calls.emplace_back(event.data_ptr, event.data_ptr + event.size); }
};

TEST(IffOutputRope, ATxMessageFramesItsPayloadWithoutCopyingIt) {
  const std::string payload = "hello, payload";
  const std::uint32_t n = std::uint32_t(payload.size());
  IffOutputRope rope(fcc("tx  "));
  rope.push_no_copy(fcc("data"), payload.data(), n);
  EXPECT_EQ(n + 16, rope.get_size());

  std::vector<const std::uint8_t *> ptrs;
  struct Probe {
    std::vector<const std::uint8_t *> *ptrs;
    Collected *out;
    void receive(IffOutputRope::Event &event) {
      ptrs->push_back(event.data_ptr);
      out->receive(event);
    }
  };
  Collected out;
  Probe probe{&ptrs, &out};
  rope.bind<Probe, &Probe::receive>(probe);

  Bytes wire;
  put_word(wire, rope.get_size()); // the sender's prefix
  rope.send();
  for (const Bytes &c : out.calls) {
    wire.insert(wire.end(), c.begin(), c.end());
  }
  Bytes want;
  put_word(want, n + 16);
  put_text(want, "tx  ");
  put_word(want, n + 16);
  put_text(want, "data");
  put_word(want, n + 8);
  put_text(want, payload);
  EXPECT_EQ(want, wire);
  ASSERT_EQ(5u, out.calls.size()); // one call per element
  EXPECT_EQ(reinterpret_cast<const std::uint8_t *>(payload.data()), ptrs[4]);
  EXPECT_EQ(0u, rope.get_size()); // send emptied the list
  out.calls.clear();
  rope.send();
  EXPECT_TRUE(out.calls.empty());
}

TEST(IffOutputRope, TextsGoWithoutTerminatingZeroAndSizesAddUp) {
  const std::string serv = "com.kivtessor.daw";
  const std::string empty;
  IffOutputRope rope(fcc("cxrq"));
  rope.push_no_copy(fcc("serv"), serv);
  rope.push_no_copy(fcc("secr"), empty);
  EXPECT_EQ(8u + 8 + 17 + 8, rope.get_size());
  Collected out;
  rope.bind<Collected, &Collected::receive>(out);
  rope.send();
  ASSERT_EQ(8u, out.calls.size());
  EXPECT_EQ(Bytes(serv.begin(), serv.end()), out.calls[4]);
  EXPECT_TRUE(out.calls[7].empty());
}

TEST(IffInput, AKeepAliveAndAWholeMessageInOneBlockDecodeInOneFeed) {
  Walker w;
  w.feed(cat({Bytes{0, 0, 0, 0}, message(fcc("cxak"), {})}));
  ASSERT_EQ(2u, w._seen.size());
  EXPECT_EQ(IffInput::Event::Type_START, w._seen[0].type);
  EXPECT_EQ(fcc("cxak"), w._seen[0].id);
  EXPECT_EQ(8u, w._seen[0].length);
  EXPECT_TRUE(w._seen[0].content.empty()); // a chunk of size 8
  EXPECT_EQ(IffInput::Event::Type_END, w._seen[1].type);
  EXPECT_EQ(1u, w._seen[1].counter);
  EXPECT_EQ(8u, w._seen[1].count);
}

TEST(IffInput, AMessageSplitOverBlocksGivesOneInfoPerIncompleteBlock) {
  const std::string payload(100, 'p');
  const Bytes msg = message(fcc("tx  "), chunk(fcc("data"), Bytes(payload.begin(), payload.end())));
  for (const std::size_t k : {2u, 3u, 7u}) {
    Walker w;
    const std::size_t piece = (msg.size() + k - 1) / k;
    for (std::size_t off = 0; off < msg.size(); off += piece) {
      w.feed(Bytes(msg.begin() + long(off), msg.begin() + long(std::min(msg.size(), off + piece))));
    }
    ASSERT_EQ(k - 1 + 3, w._seen.size()) << k;
    std::uint32_t last = 0;
    for (std::size_t i = 0; i + 1 < k; ++i) {
      EXPECT_EQ(IffInput::Event::Type_INFO, w._seen[i].type);
      EXPECT_EQ(116u, w._seen[i].length);
      EXPECT_GT(w._seen[i].count, last);
      EXPECT_LT(w._seen[i].count, 116u);
      last = w._seen[i].count;
    }
    EXPECT_EQ(IffInput::Event::Type_START, w._seen[k - 1].type);
    EXPECT_EQ(IffInput::Event::Type_CHUNK, w._seen[k].type);
    EXPECT_EQ(payload, w._seen[k].content);
    EXPECT_EQ(IffInput::Event::Type_END, w._seen[k + 1].type);
  }
}

TEST(IffInput, EveryByteAloneDecodesAsOneBlockDoes) {
  const Bytes msg = message(fcc("tx  "), chunk(fcc("data"), {1, 2, 3}));
  Walker whole;
  whole.feed(msg);
  Walker bytewise;
  for (const std::uint8_t b : msg) {
    bytewise.feed(Bytes{b});
  }
  std::vector<Seen> decoded;
  for (const Seen &s : bytewise._seen) {
    if (s.type != IffInput::Event::Type_INFO) {
      decoded.push_back(s);
    }
  }
  ASSERT_EQ(whole._seen.size(), decoded.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    EXPECT_EQ(whole._seen[i].type, decoded[i].type);
    EXPECT_EQ(whole._seen[i].content, decoded[i].content);
  }
}

TEST(IffInput, TwoMessagesInOneBlockCountOnFromEachOther) {
  Walker w;
  w.feed(message(fcc("cxak"), {}));
  w.feed(cat({message(fcc("cxrf"), {}), message(fcc("cxak"), {})}));
  std::vector<std::uint64_t> starts;
  for (const Seen &s : w._seen) {
    if (s.type == IffInput::Event::Type_START) {
      starts.push_back(s.counter);
    }
  }
  EXPECT_EQ((std::vector<std::uint64_t>{0, 1, 2}), starts);
}

TEST(IffInput, AnOddSizedChunkIsFollowedByTheNextWithoutPadding) {
  Walker w;
  w._iterate_all_flag = true;
  w.feed(message(fcc("cxrq"), cat({chunk(fcc("serv"), {'a', 'b', 'c'}), chunk(fcc("vers"), {'1'})})));
  ASSERT_EQ(4u, w._seen.size());
  EXPECT_EQ(fcc("serv"), w._seen[1].id);
  EXPECT_EQ("abc", w._seen[1].content);
  EXPECT_EQ(fcc("vers"), w._seen[2].id);
  EXPECT_EQ("1", w._seen[2].content);
}

TEST(IffInput, AHandlerIteratingOnlyOverDataStopsAtAnotherKind) {
  Walker w;
  w.feed(message(fcc("tx  "), cat({chunk(fcc("data"), {'1'}), chunk(fcc("zzzz"), {'2'}), chunk(fcc("data"), {'3'})})));
  ASSERT_EQ(4u, w._seen.size());
  EXPECT_EQ("1", w._seen[1].content);
  EXPECT_EQ(fcc("zzzz"), w._seen[2].id);
  EXPECT_EQ(IffInput::Event::Type_END, w._seen[3].type);
}

struct BadCase {
  const char *name;
  Bytes bytes;
};

TEST(IffInput, SizesThatBreakTheStreamDropTheMessageAndReportIt) {
  Bytes huge;
  put_word(huge, 0x7FFFFFFF);
  put_text(huge, "tx  ");
  Bytes short_len;
  put_word(short_len, 4);
  put_text(short_len, "tx  ");
  Bytes top_mismatch;
  put_word(top_mismatch, 16);
  put_text(top_mismatch, "tx  ");
  put_word(top_mismatch, 12);
  put_word(top_mismatch, 0);
  put_word(top_mismatch, 0);
  auto with_sub_size = [](std::uint32_t sub_size) {
    Bytes b;
    put_word(b, 24);
    put_text(b, "tx  ");
    put_word(b, 24);
    put_text(b, "data");
    put_word(b, sub_size);
    put_text(b, "12345678");
    return b;
  };
  Bytes header_cut;
  put_word(header_cut, 12);
  put_text(header_cut, "tx  ");
  put_word(header_cut, 12);
  put_text(header_cut, "dat");
  put_word(header_cut, 0); // padding so the message is whole
  header_cut.resize(16);
  const std::vector<BadCase> cases = {
      {"L 0x7FFFFFFF", huge},        {"L 4", short_len},
      {"top S != L", top_mismatch},  {"sub size 0", with_sub_size(0)},
      {"sub size 7", with_sub_size(7)}, {"sub size past L", with_sub_size(17)},
      {"sub header past L", header_cut},
  };
  for (const BadCase &c : cases) {
    kiv::test::LogCapture log;
    Walker w;
    w.feed(c.bytes);
    w.feed(message(fcc("cxak"), {})); // ignored: the stream is broken
    ASSERT_FALSE(w._seen.empty()) << c.name;
    EXPECT_EQ(IffInput::Event::Type_ERROR, w._seen.back().type) << c.name;
    for (const Seen &s : w._seen) {
      EXPECT_NE(IffInput::Event::Type_END, s.type) << c.name;
    }
    EXPECT_TRUE(w._input.is_broken()) << c.name;
    EXPECT_EQ(0u, w._input.get_buffered()) << c.name;
    bool logged = false;
    for (const auto &line : log.lines()) {
      logged = logged || (line.level == 2 && line.text.find("IffInput::feed(): Dropped") != std::string::npos);
    }
    EXPECT_TRUE(logged) << c.name;
  }
}

TEST(IffInput, AStormOfKeepAlivesLeavesNothingBuffered) {
  Walker w;
  w.feed(Bytes(4 * 1000, 0));
  EXPECT_TRUE(w._seen.empty());
  EXPECT_EQ(0u, w._input.get_buffered());
  w.feed(message(fcc("cxak"), {}));
  EXPECT_EQ(2u, w._seen.size());
}

} // namespace
} // namespace kiv::tessor::client::net
