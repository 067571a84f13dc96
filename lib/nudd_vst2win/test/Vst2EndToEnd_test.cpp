#include "TestEffectBank.h"
#include "Vst2PluginFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using kiv_test_effect::NBR_PARAM;
using kiv_test_effect::PARAM_GAIN;
using kiv_test_effect::PARAM_SIDE;
using kiv_test_effect::Vst2PluginFixture;

namespace {

class Vst2EndToEnd : public Vst2PluginFixture {
protected:
  using DspProcess = void (*)(AEffect *, float **, float **, int);

  // Runs one block through the host and the same block through the DSP's
  // own processing; answers the host's output.
  std::vector<std::vector<float>> run_block(int frames, unsigned seed, std::vector<std::vector<float>> *dsp_out_ptr) {
    std::vector<std::vector<float>> in(3, std::vector<float>(static_cast<size_t>(frames)));
    for (size_t c = 0; c < in.size(); ++c) {
      for (int i = 0; i < frames; ++i) {
        in[c][static_cast<size_t>(i)] = std::sin(0.01f * static_cast<float>(i + 1) * static_cast<float>(c + seed));
      }
    }
    std::vector<std::vector<float>> out(2, std::vector<float>(static_cast<size_t>(frames), 9.0f));
    host().process(in, out, frames);
    if (dsp_out_ptr != nullptr) {
      auto dsp_process = reinterpret_cast<DspProcess>(host().find_symbol("kiv_test_effect_dsp_process"));
      std::vector<std::vector<float>> dsp_out(2, std::vector<float>(static_cast<size_t>(frames), -9.0f));
      std::vector<float *> in_ptr_arr = {in[0].data(), in[1].data(), in[2].data()};
      std::vector<float *> out_ptr_arr = {dsp_out[0].data(), dsp_out[1].data()};
      dsp_process(host().effect(), in_ptr_arr.data(), out_ptr_arr.data(), frames);
      *dsp_out_ptr = dsp_out;
      // The formula of the effect, from its parameters.
      const float gain = 2.0f * host().get_parameter(PARAM_GAIN);
      const float side = host().get_parameter(PARAM_SIDE);
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < frames; ++i) {
          const size_t k = static_cast<size_t>(i);
          EXPECT_FLOAT_EQ(out[static_cast<size_t>(c)][k],
                          kiv_test_effect::drive(in[static_cast<size_t>(c)][k] * gain + in[2][k] * side));
        }
      }
    }
    return out;
  }
};

} // namespace

TEST_F(Vst2EndToEnd, BlocksOfEverySizeGiveTheDspsOutput) {
  ASSERT_NE(load(), nullptr);
  // The factory bank came from the library's "static_presets" resource.
  EXPECT_EQ(probe("dsp_bank_nbr_prog"), kiv_test_effect::NBR_PROG);
  const nudd::BankManager factory = kiv_test_effect::make_factory_bank();
  EXPECT_FLOAT_EQ(static_cast<float>(probe("dsp_bank_prog_param", 11, 17)), factory[11].get_param(17));
  EXPECT_EQ(host().get_text(effGetProgramNameIndexed, 11), "Factory 12");

  host().set_sample_rate(48000.0f);
  host().set_block_size(4096);
  host().resume();
  unsigned seed = 1;
  for (int frames : {64, 128, 256, 500, 512, 1024, 2048, 4096}) {
    std::vector<std::vector<float>> dsp_out;
    const std::vector<std::vector<float>> out = run_block(frames, seed++, &dsp_out);
    EXPECT_EQ(out, dsp_out) << frames;
  }
  host().set_parameter(PARAM_GAIN, 0.8f);
  std::vector<std::vector<float>> dsp_out;
  EXPECT_EQ(run_block(64, 9, &dsp_out), dsp_out);
  host().suspend();
}

TEST_F(Vst2EndToEnd, ABankChunkGivesAFreshInstanceTheSameParametersAndOutput) {
  load();
  host().set_sample_rate(48000.0f);
  host().resume();
  host().dispatch(effSetProgram, 0, 4);
  for (int i = 0; i < NBR_PARAM; i += 37) {
    host().set_parameter(i, static_cast<float>(i % 10) / 10.0f);
  }
  host().set_parameter(PARAM_GAIN, 0.65f);
  const std::vector<std::uint8_t> chunk = host().get_chunk(false);
  ASSERT_FALSE(chunk.empty());
  std::vector<float> param_arr;
  for (int i = 0; i < NBR_PARAM; ++i) {
    param_arr.push_back(host().get_parameter(i));
  }
  const std::vector<std::vector<float>> out = run_block(256, 3, nullptr);

  load();
  host().set_sample_rate(48000.0f);
  host().resume();
  EXPECT_NE(host().get_parameter(PARAM_GAIN), 0.65f);
  ASSERT_EQ(host().set_chunk(chunk, false), 1);
  for (int i = 0; i < NBR_PARAM; ++i) {
    EXPECT_EQ(host().get_parameter(i), param_arr[static_cast<size_t>(i)]) << i;
  }
  EXPECT_EQ(run_block(256, 3, nullptr), out);
}

TEST_F(Vst2EndToEnd, SettingsMarkedForAutoloadAreLoadedByTheNextInstance) {
  load();
  const std::string path = _dir / "kiv_fx_settings.txt";
  probe_txt("set_setting_value", "from the first instance");
  ASSERT_EQ(probe_txt("save_settings", path), 0);
  ASSERT_EQ(probe_txt("mark_autoload", path), 0);

  load();
  EXPECT_EQ(probe_out("setting_value"), "from the first instance");
  EXPECT_NE(probe_out("order").find("init result 0\n"), std::string::npos);
}
