// Sample layers and their stored blocks: order, completeness, key text and
// the block transaction that is no undo step.

#include "ModelTestKit.h"

#include "kiv/sys/Guid.h"
#include "kiv/tessor/model/Sample.h"
#include "kiv/tessor/model/SampleCompBlock.h"
#include "kiv/tessor/model/SampleCompLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kiv::tessor::model;
using kiv::tessor::model::test::ModelClient;
using kiv::tessor::model::test::RecordingSlot;

std::vector<std::uint8_t> key_bytes(std::uint8_t first) {
  std::vector<std::uint8_t> key(SampleCompBlock::KEY_SIZE, 0);
  key[0] = first;
  return key;
}

struct CompDoc {
  RecordingSlot slot;
  ModelClient client{slot};
  Sample *sample = nullptr;

  explicit CompDoc(std::int64_t frames = 1000) {
    kiv::sys::Guid guid;
    guid.generate();
    sample = &client.add_sample(guid, 2, frames, 44100.0);
  }

  std::string label() {
    std::string text;
    client.use_root().get_undo_annotation(text);
    return text;
  }
};

TEST(SampleCompLayer, QualitiesAndCodecsFollowTheSamplesMembers) {
  CompDoc doc;
  EXPECT_EQ(doc.sample->_low_q_layer.get_quality(), 0);
  EXPECT_EQ(doc.sample->_med_q_layer.get_quality(), 1);
  EXPECT_EQ(doc.sample->_high_q_layer.get_quality(), 2);
  EXPECT_EQ(doc.sample->_low_q_layer.get_comp_type(), SampleCompLayer::CompType_VORBIS);
  EXPECT_EQ(doc.sample->_high_q_layer.get_comp_type(), SampleCompLayer::CompType_WAVPACK);
}

TEST(SampleCompLayer, CompleteWhenTheBlocksSumToTheFrameCount) {
  CompDoc doc;
  SampleCompLayer &layer = doc.sample->_med_q_layer;
  EXPECT_FALSE(layer.is_complete());
  const auto key = key_bytes(1);
  doc.client.session([&](Root &) { layer.ext_add_block(key.data(), 24, 0, 600); });
  EXPECT_EQ(layer.get_upload_state(), 600);
  EXPECT_FALSE(layer.is_complete());
  doc.client.session([&](Root &) { layer.ext_add_block(key.data(), 24, 600, 400); });
  EXPECT_TRUE(layer.is_complete());
  doc.client.session([&](Root &) { layer.ext_add_block(key.data(), 24, 1000, 1); });
  EXPECT_FALSE(layer.is_complete()) << "more frames than the sample has";
}

TEST(SampleCompLayer, AZeroFrameSampleWithoutBlocksIsComplete) {
  CompDoc doc(0);
  EXPECT_TRUE(doc.sample->_low_q_layer.is_complete());
  EXPECT_EQ(doc.sample->_low_q_layer.get_upload_state(), 0);
}

TEST(SampleCompBlock, BlocksAtOnePositionGoByReference) {
  CompDoc doc;
  SampleCompLayer &layer = doc.sample->_low_q_layer;
  const auto key = key_bytes(2);
  doc.client.session([&](Root &) {
    layer.ext_add_block(key.data(), 24, 500, 10);
    layer.ext_add_block(key.data(), 24, 0, 10);
    layer.ext_add_block(key.data(), 24, 0, 20);
  });
  std::vector<const SampleCompBlock *> order;
  for (const SampleCompBlock &block : layer.use_block_coll()) {
    order.push_back(&block);
  }
  ASSERT_EQ(order.size(), 3U);
  EXPECT_EQ(order[0]->get_position(), 0);
  EXPECT_EQ(order[1]->get_position(), 0);
  EXPECT_LT(order[0]->get_ref(), order[1]->get_ref());
  EXPECT_EQ(order[2]->get_position(), 500);
}

TEST(SampleCompBlock, TheKeyPrintsTwoLowerCaseDigitsPerByte) {
  std::vector<std::uint8_t> key(24, 0);
  key[0] = 0x01;
  key[1] = 0xAB;
  key[23] = 0x0F;
  const std::string text = SampleCompBlock::to_string(key.data());
  ASSERT_EQ(text.size(), 48U);
  EXPECT_EQ(text.substr(0, 4), "01ab");
  EXPECT_EQ(text.substr(4, 42), std::string(42, '0'));
  EXPECT_EQ(text.substr(46), "0f");
}

TEST(SampleCompBlock, OnlyATwentyFourByteKeyIsAKey) {
  CompDoc doc;
  SampleCompLayer &layer = doc.sample->_low_q_layer;
  const auto key = key_bytes(0xAB);
  doc.client.session([&](Root &) {
    layer.ext_add_block(key.data(), 24, 0, 10);
    layer.ext_add_block(key.data(), 23, 10, 10);
  });
  const SampleCompBlock &good = layer.use_block_coll().front();
  const SampleCompBlock &short_key = layer.use_block_coll().back();
  EXPECT_TRUE(good.has_blob_key());
  EXPECT_EQ(SampleCompBlock::to_string(good.use_blob_key()).substr(0, 2), "ab");
  EXPECT_FALSE(short_key.has_blob_key());
}

TEST(SampleCompBlock, AddingABlockIsNoUndoStepAndWaitsForOpenSessions) {
  CompDoc doc;
  const std::string before = doc.label();
  SampleCompLayer &layer = doc.sample->_high_q_layer;
  const auto key = key_bytes(3);
  doc.client.input([&](Root &) { layer.tx_add_block(key.data(), 24, 0, 1000); });
  EXPECT_EQ(layer.use_block_coll().size(), 1U);
  EXPECT_EQ(doc.label(), before);
  doc.client.session([&](Root &) { layer.tx_add_block(key.data(), 24, 0, 5); });
  EXPECT_EQ(layer.use_block_coll().size(), 1U);
}

} // namespace
