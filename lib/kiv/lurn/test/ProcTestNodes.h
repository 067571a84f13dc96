#pragma once

// Small processors and a node access for tests of the processing structure:
// each processor reads and writes its pins through the structure's buffers.

#include "kiv/dsp/AudioDataMultiChn.h"
#include "kiv/lurn/AudioNode.h"
#include "kiv/lurn/AudioProcCbInterface.h"
#include "kiv/lurn/AudioProcessorInterface.h"
#include "kiv/lurn/DataCoreNodeAccessInterface.h"
#include "kiv/lurn/DeviceIOPinConfigList.h"
#include "kiv/lurn/FlowGraph.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kiv::lurn::test {

inline kiv::dsp::AudioDataMultiChn &pin_data(AudioProcCbInterface &cb, AudioNode &node, kiv::dsp::PinDir dir,
                                             int pin) {
  const int index = node.use_pin_list(dir).use_pin(pin).get_buf_list_index();
  return cb.use_audio_buffers()[static_cast<std::size_t>(index)]._buf_ptr_list;
}

// An output nothing reads: its channels all point at its node's trash
// buffer, which the test processors leave alone.
inline bool is_trash(AudioProcCbInterface &cb, AudioNode &node, int pin) {
  const int index = node.use_pin_list(kiv::dsp::PinDir_OUT).use_pin(pin).get_buf_list_index();
  return cb.use_audio_buffers()[static_cast<std::size_t>(index)]._trash_flag;
}

class TestProc : public AudioProcessorInterface {
public:
  void set_cb(AudioProcCbInterface *cb) { _cb = cb; }
  // How many times the node ran, and at which step of the cycle counter.
  std::atomic<int> _nbr_calls{0};
  std::atomic<int> _last_step{-1};
  std::atomic<int> *_step_counter = nullptr;

protected:
  ParamProcessorInterface *do_use_param_proc() override { return nullptr; }
  void note_call() {
    ++_nbr_calls;
    if (_step_counter != nullptr) {
      _last_step = _step_counter->fetch_add(1);
    }
  }
  AudioProcCbInterface *_cb = nullptr;
};

// Leaves its outputs as they are (the device conversion fills them) and
// marks them as holding signal; reads nothing.
class DeviceProc : public TestProc {
protected:
  void do_process_audio(AudioNode &node, long) override {
    note_call();
    for (int p = 0; p < node.use_pin_list(kiv::dsp::PinDir_OUT).get_nbr_pins(); ++p) {
      pin_data(*_cb, node, kiv::dsp::PinDir_OUT, p).set_activity(kiv::dsp::AudioDataMultiChn::Activity_NORMAL);
    }
  }
};

// Writes a constant on every output channel.
class SourceProc : public TestProc {
public:
  explicit SourceProc(float val) : _val(val) {}

protected:
  void do_process_audio(AudioNode &node, long nbr_spl) override {
    note_call();
    for (int p = 0; p < node.use_pin_list(kiv::dsp::PinDir_OUT).get_nbr_pins(); ++p) {
      if (is_trash(*_cb, node, p)) {
        continue;
      }
      auto &out = pin_data(*_cb, node, kiv::dsp::PinDir_OUT, p);
      for (int c = 0; c < out.get_nbr_chn(); ++c) {
        for (long s = 0; s < nbr_spl; ++s) {
          out.use_chn(c)[s] = _val;
        }
      }
      out.set_activity(kiv::dsp::AudioDataMultiChn::Activity_NORMAL);
    }
  }

private:
  float _val;
};

// Output pin p = gain × input pin p (input channel 0 for a mono input),
// delayed by a fixed number of samples (its latency). Silent-deferred
// inputs count as zeros.
class GainProc : public TestProc {
public:
  explicit GainProc(float gain, long delay = 0) : _gain(gain), _delay(delay) {
    for (auto &ring : _ring) {
      ring.assign(static_cast<std::size_t>(delay + 1), 0.0f);
    }
  }

protected:
  void do_process_audio(AudioNode &node, long nbr_spl) override {
    note_call();
    const int nbr_out = node.use_pin_list(kiv::dsp::PinDir_OUT).get_nbr_pins();
    const int nbr_in = node.use_pin_list(kiv::dsp::PinDir_IN).get_nbr_pins();
    for (int p = 0; p < nbr_out; ++p) {
      if (is_trash(*_cb, node, p)) {
        continue;
      }
      auto &out = pin_data(*_cb, node, kiv::dsp::PinDir_OUT, p);
      const kiv::dsp::AudioDataMultiChn *in =
          (p < nbr_in) ? &pin_data(*_cb, node, kiv::dsp::PinDir_IN, p) : nullptr;
      const bool silent = in == nullptr || in->get_activity() == kiv::dsp::AudioDataMultiChn::Activity_SILENT_DEFERRED;
      for (int c = 0; c < out.get_nbr_chn() && c < 2; ++c) {
        std::vector<float> &ring = _ring[static_cast<std::size_t>(c)];
        long pos = _pos;
        const float *src = silent ? nullptr : in->use_chn_ro(c < in->get_nbr_chn() ? c : 0);
        for (long s = 0; s < nbr_spl; ++s) {
          const float x = (src == nullptr) ? 0.0f : src[s];
          ring[static_cast<std::size_t>(pos)] = x;
          pos = (pos + 1) % static_cast<long>(ring.size());
          out.use_chn(c)[s] = _gain * ring[static_cast<std::size_t>(pos)];
        }
      }
      out.set_activity(kiv::dsp::AudioDataMultiChn::Activity_NORMAL);
    }
    _pos = (_pos + nbr_spl) % (_delay + 1);
  }

private:
  float _gain;
  long _delay;
  long _pos = 0;
  std::vector<float> _ring[2];
};

// Keeps channel 0 of input pin 0 of every cycle.
class RecorderProc : public TestProc {
public:
  std::vector<float> _rec;

protected:
  void do_process_audio(AudioNode &node, long nbr_spl) override {
    note_call();
    const auto &in = pin_data(*_cb, node, kiv::dsp::PinDir_IN, 0);
    for (long s = 0; s < nbr_spl; ++s) {
      _rec.push_back(in.get_activity() == kiv::dsp::AudioDataMultiChn::Activity_SILENT_DEFERRED ? 0.0f
                                                                                                : in.use_chn_ro(0)[s]);
    }
  }
};

// The plug-ins of a test graph: pin configurations, connections and their
// processors, with identifiers 101, 102, … by index.
class TestGraph : public DataCoreNodeAccessInterface {
public:
  int add(std::unique_ptr<TestProc> proc, std::vector<int> in_chn, std::vector<int> out_chn, int nature = 0,
          long latency = 0) {
    DeviceIOPinConfig dev;
    const int index = _devs.get_nbr_devices();
    dev.set_id(101 + index);
    dev.set_nature(static_cast<SpecificPlugin>(nature));
    dev.set_latency(latency);
    dev.use_pin(kiv::dsp::PinDir_IN).set_nbr_pins(static_cast<int>(in_chn.size()));
    for (std::size_t p = 0; p < in_chn.size(); ++p) {
      dev.use_pin(kiv::dsp::PinDir_IN).set_nbr_chn(static_cast<int>(p), in_chn[p]);
    }
    dev.use_pin(kiv::dsp::PinDir_OUT).set_nbr_pins(static_cast<int>(out_chn.size()));
    for (std::size_t p = 0; p < out_chn.size(); ++p) {
      dev.use_pin(kiv::dsp::PinDir_OUT).set_nbr_chn(static_cast<int>(p), out_chn[p]);
    }
    _devs.add_device(dev);
    _procs.push_back(std::move(proc));
    return index;
  }

  int connect(int src, int dst, int src_pin = 0, int dst_pin = 0, float vol = 1.0f) {
    FlowGraph::Cnx cnx;
    cnx._id = 1000 + _graph.get_nbr_cnx();
    cnx._src._id = 101 + src;
    cnx._src._pin = src_pin;
    cnx._dest._id = 101 + dst;
    cnx._dest._pin = dst_pin;
    cnx._volume = vol;
    _graph.add_or_replace_cnx(cnx);
    return _graph.get_nbr_cnx() - 1;
  }

  void set_cb(AudioProcCbInterface *cb) {
    for (auto &proc : _procs) {
      proc->set_cb(cb);
    }
  }

  TestProc &proc(int index) { return *_procs[static_cast<std::size_t>(index)]; }

  DeviceIOPinConfigList _devs;
  FlowGraph _graph;
  std::vector<std::unique_ptr<TestProc>> _procs;
  std::int32_t _missing_id = -1; // answers null for this identifier

protected:
  AudioProcessorInterface *do_use_audio_node_by_id(std::int32_t node_id) override {
    const int index = node_id - 101;
    if (node_id == _missing_id || index < 0 || index >= static_cast<int>(_procs.size())) {
      return nullptr;
    }
    return _procs[static_cast<std::size_t>(index)].get();
  }
};

constexpr int AUDIO_IN = 1;
constexpr int AUDIO_OUT = 2;

} // namespace kiv::lurn::test
