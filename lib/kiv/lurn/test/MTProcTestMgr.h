#pragma once

// A processing manager of the tests that follows the workers' cycle protocol
// over the real task pool, queue, semaphores and worker threads, until the
// data core's own manager exists.

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/lurn/AudioProcSupport.h"
#include "kiv/lurn/AudioProcTaskData.h"
#include "kiv/lurn/AudioProcessorInterface.h"
#include "kiv/lurn/MTProcSync.h"
#include "kiv/lurn/MTProcWorker.h"

#include <atomic>
#include <memory>
#include <vector>

namespace kiv::lurn::test {

class MTProcTestMgr {
public:
  using Cell = kiv::conc::LockFreeCell<AudioProcTaskData>;

  explicit MTProcTestMgr(int nbr_threads) : _nbr_threads(nbr_threads) {
    _task_pool.expand_to(INIT_NBR_CELLS);
    for (int i = 1; i < nbr_threads; ++i) {
      _worker_arr.push_back(std::make_unique<MTProcWorker<MTProcTestMgr>>(*this));
    }
    for (auto &worker : _worker_arr) {
      worker->run();
    }
  }

  ~MTProcTestMgr() { stop(10.0); }

  // Asks every worker to exit, wakes them and joins them; true when all ended
  // within timeout seconds each.
  bool stop(double timeout) {
    for (auto &worker : _worker_arr) {
      worker->request_exit();
    }
    _sync.worker_wake_up(static_cast<int>(_worker_arr.size()));
    bool all = true;
    for (auto &worker : _worker_arr) {
      all = worker->wait_for_death(timeout) && all;
    }
    _worker_arr.clear();
    return all;
  }

  // Preparing side: room for every node of the structure at once, so that
  // no ready node ever misses a cell.
  void prepare_for(const AudioProcSupport &aps) {
    _task_pool.expand_to(static_cast<long>(aps.use_node_list().size()));
  }

  void process(AudioProcSupport &aps, long nbr_spl) {
    const bool mt = has_workers();
    aps.beg_processing();
    _task_cnt.store(0);
    if (mt) {
      sync_call();
      _sync.worker_reset();
    }
    int count = 0;
    for (const int n : aps.use_src_dev_list()) {
      Cell *cell = _task_pool.take_cell(false);
      if (cell == nullptr) {
        run_chain(aps, n, nbr_spl);
        continue;
      }
      cell->_val.init(aps, nullptr, n, nbr_spl);
      _task_cnt.fetch_add(1);
      _task_queue.enqueue(*cell);
      if (mt) {
        _sync.worker_add_task();
        ++count;
      }
    }
    if (mt) {
      sync_call();
      _sync.worker_add_task_post(count);
    }
    for (;;) {
      if (mt) {
        _sync.worker_remove_task();
      }
      if (Cell *cell = dequeue_task()) {
        execute_task_chain(cell->_val);
        return_task_cell(*cell);
        continue;
      }
      if (!mt || _task_cnt.load() <= 0) {
        break;
      }
      sync_call();
      _sync.mgr_wait();
    }
    aps.end_processing();
  }

  // Called by the workers.
  void worker_wait() {
    sync_call();
    _sync.worker_wait();
  }
  Cell *dequeue_task() { return _task_queue.dequeue(); }
  void execute_task_chain(AudioProcTaskData &task) {
    run_chain(task.use_audio_proc_support(), task.get_dev_index(), task.get_nbr_spl());
  }
  void return_task_cell(Cell &cell) {
    _task_pool.return_cell(cell);
    _task_cnt.fetch_sub(1);
    if (has_workers()) {
      sync_call();
      _sync.mgr_signal();
    }
  }

  bool has_workers() const { return _nbr_threads > 1; }
  int get_nbr_workers() const { return static_cast<int>(_worker_arr.size()); }
  long get_nbr_sync_calls() const { return _nbr_sync_calls.load(); }

private:
  static constexpr long INIT_NBR_CELLS = 1024;

  void run_chain(AudioProcSupport &aps, int n, long nbr_spl) {
    while (n >= 0) {
      aps.allocate_output_buffers(n);
      AudioNode &node = aps.use_node_list()[static_cast<std::size_t>(n)];
      node.use_proc()->process_audio(node, nbr_spl);
      aps.propagate_buffer_activity(n);
      aps.release_input_buffers(n);
      int next = -1;
      for (const int d : aps.use_dst_dev_list(n)) {
        if (aps.dec_dev_ref_count(d) != 0) {
          continue;
        }
        if (next < 0) {
          next = d;
        } else {
          enqueue_task(aps, d, nbr_spl);
        }
      }
      n = next;
    }
  }

  void enqueue_task(AudioProcSupport &aps, int n, long nbr_spl) {
    Cell *cell = _task_pool.take_cell(false);
    if (cell == nullptr) {
      run_chain(aps, n, nbr_spl);
      return;
    }
    cell->_val.init(aps, nullptr, n, nbr_spl);
    _task_cnt.fetch_add(1);
    _task_queue.enqueue(*cell);
    if (has_workers()) {
      sync_call();
      _sync.worker_add_task();
      _sync.worker_add_task_post(1);
    }
  }

  void sync_call() { _nbr_sync_calls.fetch_add(1); }

  int _nbr_threads;
  MTProcSync _sync;
  std::atomic<int> _task_cnt{0};
  kiv::conc::CellPool<AudioProcTaskData> _task_pool;
  kiv::conc::LockFreeQueue<AudioProcTaskData> _task_queue;
  std::vector<std::unique_ptr<MTProcWorker<MTProcTestMgr>>> _worker_arr;
  std::atomic<long> _nbr_sync_calls{0};
};

} // namespace kiv::lurn::test
