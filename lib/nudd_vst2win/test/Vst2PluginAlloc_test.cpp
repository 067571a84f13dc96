#include "QuietHost.h"
#include "TestEffect.h"
#include "TestEffectBank.h"

#include "test_support/AllocCounter.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

using kiv_test_effect::QuietHost;

TEST(Vst2PluginAlloc, SteadyProcessingAndASameShapeBankAllocateNothing) {
  kiv::test::TempDir dir;
  kiv::test::ScopedEnv env_reg("KIV_REGISTRY_USER_ROOT", dir / "registry");
  kiv::test::ScopedEnv env_home("HOME", dir.path());
  QuietHost host(KIV_NUDD_TEST_EFFECT);
  AEffect *effect_ptr = host.effect();
  host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  host.dispatch(effMainsChanged, 0, 1);
  constexpr int FRAMES = 512;
  std::vector<std::vector<float>> in(3, std::vector<float>(FRAMES, 0.25f));
  std::vector<std::vector<float>> out(2, std::vector<float>(FRAMES, 0.0f));
  float *in_ptr_arr[3] = {in[0].data(), in[1].data(), in[2].data()};
  float *out_ptr_arr[2] = {out[0].data(), out[1].data()};
  // The first block takes the tempo and the pending bank.
  effect_ptr->processReplacing(effect_ptr, in_ptr_arr, out_ptr_arr, FRAMES);

  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (int b = 0; b < 200; ++b) {
    effect_ptr->setParameter(effect_ptr, 0, static_cast<float>(b % 10) / 10.0f);
    effect_ptr->processReplacing(effect_ptr, in_ptr_arr, out_ptr_arr, FRAMES);
  }
  EXPECT_EQ(counter.stop(), 0);
  EXPECT_FLOAT_EQ(out[0][0],
                  kiv_test_effect::drive(0.25f * 2.0f * 0.9f + 0.25f * effect_ptr->getParameter(effect_ptr, 3)));

  // A bank of the same shape published from another thread.
  auto probe = reinterpret_cast<KivTestEffectProbe>(host.find_symbol(KIV_TEST_EFFECT_PROBE_NAME));
  ASSERT_EQ(probe(effect_ptr, "publish_bank", 0, 0, nullptr, 0), 0);
  kiv::test::AllocCounter hand_over(kiv::test::AllocCounter::Scope::THREAD);
  effect_ptr->processReplacing(effect_ptr, in_ptr_arr, out_ptr_arr, FRAMES);
  EXPECT_EQ(hand_over.stop(), 0);

  // The counter sees the library's allocations: a chunk is made on the heap.
  kiv::test::AllocCounter chunk_counter(kiv::test::AllocCounter::Scope::THREAD);
  void *chunk_ptr = nullptr;
  EXPECT_EQ(host.dispatch(effGetChunk, 1, 0, &chunk_ptr), 7084);
  EXPECT_GT(chunk_counter.stop(), 0);
}
