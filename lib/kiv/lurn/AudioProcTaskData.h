#pragma once

namespace kiv::lurn {

class AudioProcSupport;
class DataCore;

// One unit of a processing cycle's work: run node _dev_index and whatever
// becomes ready after it. Lives in a cell of the manager's pool and travels
// through its lock-free queue.
class AudioProcTaskData {
public:
  AudioProcTaskData() = default;
  AudioProcTaskData(const AudioProcTaskData &other) = default;
  AudioProcTaskData &operator=(const AudioProcTaskData &other) = default;
  virtual ~AudioProcTaskData() = default;

  void init(AudioProcSupport &proc_sup, DataCore *data_core_ptr, int dev_index, long nbr_spl);

  AudioProcSupport &use_audio_proc_support() const { return *_proc_sup_ptr; }
  DataCore *use_data_core() const { return _data_core_ptr; }
  int get_dev_index() const { return _dev_index; }
  long get_nbr_spl() const { return _nbr_spl; }

private:
  AudioProcSupport *_proc_sup_ptr = nullptr;
  DataCore *_data_core_ptr = nullptr;
  long _nbr_spl = 0;
  int _dev_index = -1;
};

} // namespace kiv::lurn
