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

#include "ContentRig.h"

namespace {

using kiv::tessor::model::test::ContentRig;

// The rig's sample holds 44100 frames at 44100 Hz: one second, two beats
// at the time map's 120 beats per minute. Blocks of half a second.
struct BlockRig : ContentRig {
  std::vector<const SampleCompBlock *> blocks;

  BlockRig() {
    const auto key = key_bytes(9);
    client.session([&](Root &) {
      for (std::int64_t start = 0; start < 88200; start += 22050) {
        sample->_low_q_layer.ext_add_block(key.data(), 24, start, 22050);
      }
    });
    for (const SampleCompBlock &block : sample->_low_q_layer.use_block_coll()) {
      blocks.push_back(&block);
    }
  }

  std::vector<bool> used(const PatternInstanceTape &instance) const {
    std::vector<bool> flags;
    for (const SampleCompBlock *block : blocks) {
      flags.push_back(block->is_used(instance));
    }
    return flags;
  }
};

TEST(SampleCompBlock, OnePassPlaysTheFirstCoreOfTheSample) {
  BlockRig rig;
  ASSERT_EQ(rig.blocks.size(), 4U);
  // Class offset 0, phase 0, core = duration = 2 beats: the first second.
  const PatternInstanceTape &instance = rig.add_instance(0, 4.0, 2.0);
  EXPECT_EQ(rig.used(instance), (std::vector<bool>{true, true, false, false}));
  EXPECT_TRUE(rig.blocks[0]->is_used(*rig.tracks[0]));
  EXPECT_FALSE(rig.blocks[2]->is_used(*rig.tracks[0]));
  EXPECT_TRUE(rig.blocks[1]->is_used());
  EXPECT_FALSE(rig.blocks[3]->is_used());
}

TEST(SampleCompBlock, AClassOffsetShiftsThePassIntoTheSample) {
  BlockRig rig;
  // Offset 1 beat: the pass plays seconds 0.5 to 1.5 of the sample.
  const PatternInstanceTape &instance = rig.add_instance(0, 0.0, 2.0, 1.0);
  EXPECT_EQ(rig.used(instance), (std::vector<bool>{false, true, true, false}));
}

TEST(SampleCompBlock, OnlyBlocksOfTheInstancesSampleCanBeUsed) {
  BlockRig rig;
  const PatternInstanceTape &instance = rig.add_instance(0, 0.0, 2.0);
  const auto key = key_bytes(1);
  rig.client.session([&](Root &) { rig.original->_low_q_layer.ext_add_block(key.data(), 24, 0, 44100); });
  EXPECT_FALSE(rig.original->_low_q_layer.use_block_coll().front().is_used(instance));
}

TEST(SampleCompBlock, NoCoreAboveZeroOrNoRateMeansNoUse) {
  BlockRig rig;
  PatternInstanceTape &instance = rig.add_instance(0, 0.0, 2.0);
  rig.client.session([&](Root &) { instance.ext_set_core_duration(0.0); });
  EXPECT_EQ(rig.used(instance), (std::vector<bool>{false, false, false, false}));
  rig.client.session([&](Root &) { instance.ext_set_core_duration(-1.0); });
  EXPECT_FALSE(rig.blocks[0]->is_used(instance));
  rig.client.session([&](Root &) {
    instance.ext_set_core_duration(2.0);
    rig.sample->_sample_freq = 0.0;
  });
  EXPECT_FALSE(rig.blocks[0]->is_used(instance));
}

} // namespace
