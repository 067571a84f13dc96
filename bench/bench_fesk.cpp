// The audio I/O core's routing of one device buffer (2048 frames, 8
// interleaved channels each way, four stereo pins each way) next to memcpy of
// the same bytes.

#include "kiv/fesk/AudioIOCore.h"
#include "kiv/fesk/CallbackInterface.h"
#include "kiv/fesk/PortaudioWrapper.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using kiv::dsp::PinDir_IN;
using kiv::dsp::PinDir_OUT;

constexpr long NBR_SPL = 2048;
constexpr int NBR_CHN = 8;
constexpr int NBR_PINS = 4;

// One host API with one 8-in/8-out device that accepts every format and
// refuses to open: activation stops once the routing is built, and the
// benchmark drives process() itself.
class BenchPortaudio : public kiv::fesk::PortaudioWrapper {
protected:
  int do_initialize() override { return 0; }
  int do_terminate() override { return 0; }
  int do_get_host_api_count() override { return 1; }
  const PaHostApiInfo *do_get_host_api_info(int api_index) override {
    static const PaHostApiInfo info{1, paJACK, "bench", 1, 0, 0};
    return api_index == 0 ? &info : nullptr;
  }
  int do_host_api_device_index_to_device_index(int, int api_dev_index) override { return api_dev_index; }
  const PaDeviceInfo *do_get_device_info(int dev_index) override {
    static const PaDeviceInfo info{2, "bench device", 0, NBR_CHN, NBR_CHN, 0.005, 0.005, 0.01, 0.01, 48000.0};
    return dev_index == 0 ? &info : nullptr;
  }
  int do_is_format_supported(const PaStreamParameters *, const PaStreamParameters *, double) override { return 0; }
  int do_open_stream(PaStream *&, const PaStreamParameters *, const PaStreamParameters *, double, unsigned long,
                     PaStreamFlags, PaStreamCallback *, void *) override {
    return paDeviceUnavailable;
  }
};

class BenchOwner : public kiv::fesk::CallbackInterface {
public:
  BenchOwner() : _buf(std::size_t(NBR_PINS * 2 * 2), std::vector<float>(NBR_SPL, 0.25f)) {}

protected:
  int do_setup_pins(kiv::fesk::PinSetData &in, kiv::fesk::PinSetData &out, long &max_buf_size, float) override {
    for (int pin = 0; pin < NBR_PINS * 2; ++pin) {
      kiv::dsp::AudioDataMultiChn data(2);
      data.set_chn(0, _buf[std::size_t(pin * 2)].data());
      data.set_chn(1, _buf[std::size_t(pin * 2 + 1)].data());
      (pin < NBR_PINS ? in : out).add_pin(data);
    }
    max_buf_size = NBR_SPL;
    return 0;
  }
  bool do_setup_pins_rt() override { return false; }
  void do_process(long) override {}

private:
  std::vector<std::vector<float>> _buf;
};

void BM_fesk_process_2048x8(benchmark::State &state) {
  kiv::fesk::AudioIOCore core([]() -> kiv::fesk::PortaudioInterface * { return new BenchPortaudio; });
  BenchOwner owner;
  core.init();
  core.select_engine(0);
  core.register_audio_callback(owner);
  kiv::fesk::PinSetMapping mapping;
  for (int pin = 0; pin < NBR_PINS; ++pin) {
    kiv::fesk::PinMapping pin_mapping;
    pin_mapping.add_chn(pin * 2);
    pin_mapping.add_chn(pin * 2 + 1);
    mapping.add_pin(pin_mapping);
  }
  core.set_pin_mapping(PinDir_IN, mapping);
  core.set_pin_mapping(PinDir_OUT, mapping);
  kiv::fesk::DeviceAttributes attrib;
  attrib.use_side_attrib(PinDir_IN).set_data(0, NBR_CHN);
  attrib.use_side_attrib(PinDir_OUT).set_data(0, NBR_CHN);
  attrib.set_sample_freq(48000);
  attrib.set_latency(NBR_SPL);
  core.set_device_attributes(attrib);
  core.activate(); // refused open: the routing is built

  std::vector<float> in(std::size_t(NBR_SPL * NBR_CHN), 0.5f);
  std::vector<float> out(in.size(), 0.0f);
  for (auto _ : state) {
    core.process(out.data(), in.data(), NBR_SPL);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size() * sizeof(float) * 2));
  core.release_engine();
  core.restore();
}
BENCHMARK(BM_fesk_process_2048x8);

// The same bytes moved by memcpy: the device input to the pins, the pins to
// the device output.
void BM_fesk_memcpy_2048x8(benchmark::State &state) {
  std::vector<float> in(std::size_t(NBR_SPL * NBR_CHN), 0.5f);
  std::vector<float> pins(in.size(), 0.25f);
  std::vector<float> out(in.size(), 0.0f);
  for (auto _ : state) {
    std::memcpy(pins.data(), in.data(), in.size() * sizeof(float));
    benchmark::DoNotOptimize(pins.data());
    std::memcpy(out.data(), pins.data(), in.size() * sizeof(float));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size() * sizeof(float) * 2));
}
BENCHMARK(BM_fesk_memcpy_2048x8);

} // namespace
