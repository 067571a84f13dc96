// The six client/server messages: each encodes to its byte form, decodes back
// to the same fields, and refuses every truncation, every lying count and
// every trailing byte.

#include "kiv/vorl/collab/ComLayerMsg.h"

#include "kiv/util/BinaryStreamInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using namespace kiv::vorl::com_layer_msg;
using kiv::util::BinaryStreamInput;

std::string hex(const Bytes &bytes) {
  std::string text;
  char buf[4];
  for (const std::uint8_t byte : bytes) {
    std::snprintf(buf, sizeof(buf), "%02X", byte);
    text += buf;
  }
  return text;
}

Bytes bytes_of(View view) { return Bytes(view.begin(), view.end()); }

// Decodes msg past its type byte; true when it decodes to the case's fields.
using DecodeSame = std::function<bool(BinaryStreamInput &)>;

template <class Msg> DecodeSame same_as(const Msg &expected, std::function<bool(const Msg &, const Msg &)> equal) {
  return [expected, equal](BinaryStreamInput &in) {
    Msg got;
    return decode(in, got) && equal(got, expected);
  };
}

struct Case {
  const char *what;
  Bytes encoded;
  const char *hex;
  // Offset of the trailing count, -1 for none.
  int count_pos;
  DecodeSame decode_same;
};

const Bytes TX{0xA1, 0xA2, 0xA3};
const Bytes PAYLOAD{0xC1, 0xC2};

std::vector<Case> cases() {
  const auto views_equal = [](View a, View b) { return bytes_of(a) == bytes_of(b); };
  return {
      {"CS_TX", encode(CsTx{7, TX}), "00" "0000000000000007" "00000003" "A1A2A3",
       static_cast<int>(CsTx::HEAD_SIZE - COUNT_SIZE),
       same_as<CsTx>(CsTx{7, TX},
                     [&](const CsTx &a, const CsTx &b) { return a._tx_id == b._tx_id && views_equal(a._tx, b._tx); })},
      {"CS_CTL", encode(CsCtl{5, PAYLOAD}), "01" "00000005" "00000002" "C1C2",
       static_cast<int>(CsCtl::HEAD_SIZE - COUNT_SIZE),
       same_as<CsCtl>(CsCtl{5, PAYLOAD}, [&](const CsCtl &a, const CsCtl &b) {
         return a._ctl_type == b._ctl_type && views_equal(a._payload, b._payload);
       })},
      {"SC_TX_EXT", encode(ScTxExt{-7, 42, TX}), "02" "FFFFFFFFFFFFFFF9" "000000000000002A" "00000003" "A1A2A3",
       static_cast<int>(ScTxExt::HEAD_SIZE - COUNT_SIZE),
       same_as<ScTxExt>(ScTxExt{-7, 42, TX}, [&](const ScTxExt &a, const ScTxExt &b) {
         return a._tx_id == b._tx_id && a._rev_id == b._rev_id && views_equal(a._tx, b._tx);
       })},
      {"SC_TX_ACK", encode(ScTxAck{7, 42}), "03" "0000000000000007" "000000000000002A", -1,
       same_as<ScTxAck>(ScTxAck{7, 42},
                        [](const ScTxAck &a, const ScTxAck &b) { return a._tx_id == b._tx_id && a._rev_id == b._rev_id; })},
      {"SC_TX_DENY", encode(ScTxDeny{8, PAYLOAD}), "04" "0000000000000008" "00000002" "C1C2",
       static_cast<int>(ScTxDeny::HEAD_SIZE - COUNT_SIZE),
       same_as<ScTxDeny>(ScTxDeny{8, PAYLOAD}, [&](const ScTxDeny &a, const ScTxDeny &b) {
         return a._tx_id == b._tx_id && views_equal(a._report, b._report);
       })},
      {"SC_CTL", encode(ScCtl{3, {}}), "05" "00000003" "00000000", static_cast<int>(ScCtl::HEAD_SIZE - COUNT_SIZE),
       same_as<ScCtl>(ScCtl{3, {}}, [&](const ScCtl &a, const ScCtl &b) {
         return a._ctl_type == b._ctl_type && views_equal(a._payload, b._payload);
       })},
  };
}

bool decodes(const Case &c, const Bytes &msg) {
  if (msg.empty() || msg[0] != c.encoded[0]) {
    return false;
  }
  BinaryStreamInput in(msg.data() + TYPE_SIZE, static_cast<std::uint32_t>(msg.size() - TYPE_SIZE));
  return c.decode_same(in);
}

TEST(ComLayerMsg, EveryMessageHasItsByteFormAndDecodesToItsFields) {
  for (const Case &c : cases()) {
    EXPECT_EQ(hex(c.encoded), c.hex) << c.what;
    EXPECT_TRUE(decodes(c, c.encoded)) << c.what;
  }
}

TEST(ComLayerMsg, EveryTruncationIsRefused) {
  for (const Case &c : cases()) {
    for (std::size_t len = TYPE_SIZE; len < c.encoded.size(); ++len) {
      const Bytes cut(c.encoded.begin(), c.encoded.begin() + static_cast<std::ptrdiff_t>(len));
      EXPECT_FALSE(decodes(c, cut)) << c.what << " cut to " << len;
    }
  }
}

TEST(ComLayerMsg, EveryTrailingByteIsRefused) {
  for (const Case &c : cases()) {
    Bytes longer = c.encoded;
    longer.push_back(0);
    EXPECT_FALSE(decodes(c, longer)) << c.what;
  }
}

TEST(ComLayerMsg, ACountThatLiesIsRefused) {
  for (const Case &c : cases()) {
    if (c.count_pos < 0) {
      continue;
    }
    const std::size_t pos = static_cast<std::size_t>(c.count_pos);
    const std::size_t tail = c.encoded.size() - pos - COUNT_SIZE;
    for (const std::uint32_t lie : {static_cast<std::uint32_t>(tail + 1), static_cast<std::uint32_t>(tail - 1),
                                    0xFFFFFFFFu}) {
      Bytes lying = c.encoded;
      for (std::size_t i = 0; i < COUNT_SIZE; ++i) {
        lying[pos + i] = static_cast<std::uint8_t>(lie >> (24 - 8 * i));
      }
      EXPECT_FALSE(decodes(c, lying)) << c.what << " claiming " << lie;
    }
  }
}

TEST(ComLayerMsg, AServerDecoderReportsTheDeclaredCountOfALyingMessage) {
  const Bytes msg = encode(CsTx{7, TX});
  Bytes lying = msg;
  lying[CsTx::HEAD_SIZE - 1] = 9;
  BinaryStreamInput in(lying.data() + TYPE_SIZE, static_cast<std::uint32_t>(lying.size() - TYPE_SIZE));
  CsTx got;
  std::uint32_t declared = 0;
  EXPECT_FALSE(decode(in, got, &declared));
  EXPECT_EQ(declared, 9u);
  EXPECT_EQ(in.size(), TX.size());
}

} // namespace
