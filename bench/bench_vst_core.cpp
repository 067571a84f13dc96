// The plug-in framework's bank hand-over and bank files, each next to its
// peer in the same run. Run by hand.
//
// - A 12-program bank (429 values, 5,292 extra bytes each) written into and
//   read out of the lock-free buffer, next to the same two copies made
//   plainly; the hand-over must not allocate (the "heap_peak_bytes" counter
//   stays 0) once the buffer's slots have the bank's shape.
// - The same bank saved and loaded as a DVPB file, next to writing and
//   reading its 85,024 bytes with plain file calls (both with fsync).

#include "BenchHeap.h"

#include "basic/LockFreeBuffer.h"
#include "nudd/BankManager.h"
#include "nudd/DvpbFileOp.h"
#include "test_support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr long NBR_PROG = 12;
constexpr long NBR_PARAM = 429;
constexpr long NBR_EXTRA = 5292;

nudd::BankManager make_bank(int seed) {
  nudd::BankManager bank(NBR_PROG);
  for (long p = 0; p < NBR_PROG; ++p) {
    bank[p].set_nbr_param(NBR_PARAM);
    bank[p].set_extra_byte_size(NBR_EXTRA);
    for (long i = 0; i < NBR_PARAM; ++i) {
      bank[p].set_param(i, float((i + p + seed) % 97) / 97.0f);
    }
    for (long i = 0; i < NBR_EXTRA; ++i) {
      bank[p].set_extra_byte(i, static_cast<std::uint8_t>(i + p + seed));
    }
  }
  return bank;
}

bool same_first_value(const nudd::BankManager &a, const nudd::BankManager &b) {
  return a.get_nbr_prog() == b.get_nbr_prog() && a[NBR_PROG - 1].get_param(NBR_PARAM - 1) == b[NBR_PROG - 1].get_param(NBR_PARAM - 1) &&
         a[0].get_extra_byte(NBR_EXTRA - 1) == b[0].get_extra_byte(NBR_EXTRA - 1);
}

void BM_bank_hand_over_lock_free(benchmark::State &state) {
  const nudd::BankManager banks[2] = {make_bank(0), make_bank(1)};
  auto buf_ptr = std::make_unique<basic::LockFreeBuffer<nudd::BankManager>>();
  buf_ptr->init(banks[0]);
  nudd::BankManager dst = banks[0];
  buf_ptr->reset_read();
  long long heap_peak = 0;
  bool ok_flag = true;
  int k = 0;
  for (auto _ : state) {
    kiv::bench::heap_track_begin();
    buf_ptr->write(banks[k]);
    ok_flag &= buf_ptr->read(dst);
    const long long peak = kiv::bench::heap_track_end();
    heap_peak = (peak > heap_peak) ? peak : heap_peak;
    ok_flag &= same_first_value(dst, banks[k]);
    k ^= 1;
    benchmark::ClobberMemory();
  }
  state.counters["heap_peak_bytes"] = double(heap_peak);
  if (!ok_flag) {
    state.SkipWithError("the bank read back differs from the one written");
  } else if (heap_peak != 0) {
    state.SkipWithError("the same-shape hand-over allocated");
  }
}
BENCHMARK(BM_bank_hand_over_lock_free);

// Peer: the same two copies (into a slot, out of it) without the buffer.
void BM_bank_hand_over_plain_copy(benchmark::State &state) {
  const nudd::BankManager banks[2] = {make_bank(0), make_bank(1)};
  nudd::BankManager slot = banks[0];
  nudd::BankManager dst = banks[0];
  bool ok_flag = true;
  int k = 0;
  for (auto _ : state) {
    slot = banks[k];
    benchmark::ClobberMemory();
    dst = slot;
    ok_flag &= same_first_value(dst, banks[k]);
    k ^= 1;
    benchmark::ClobberMemory();
  }
  if (!ok_flag) {
    state.SkipWithError("the copied bank differs");
  }
}
BENCHMARK(BM_bank_hand_over_plain_copy);

void BM_dvpb_save_load(benchmark::State &state) {
  const kiv::test::TempDir dir;
  const std::string path = dir / "bank.dvpb";
  const nudd::BankManager bank = make_bank(3);
  nudd::BankManager back;
  bool ok_flag = true;
  for (auto _ : state) {
    ok_flag &= (nudd::DvpbFileOp::save_bank(path, bank) == 0);
    ok_flag &= (nudd::DvpbFileOp::load_bank(path, back, nullptr, false) == 0);
    ok_flag &= same_first_value(back, bank);
    back = nudd::BankManager();
  }
  if (!ok_flag) {
    state.SkipWithError("the bank did not round-trip");
  }
  state.SetBytesProcessed(state.iterations() * 2 * 85024);
}
BENCHMARK(BM_dvpb_save_load)->Unit(benchmark::kMicrosecond);

// Peer: the same bytes written (with fsync) and read back with plain calls.
void BM_dvpb_plain_file_io(benchmark::State &state) {
  const kiv::test::TempDir dir;
  const std::string path = dir / "plain.bin";
  std::vector<std::uint8_t> bytes(85024);
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 31);
  }
  std::vector<std::uint8_t> back(bytes.size());
  bool ok_flag = true;
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok_flag &= (::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()));
    ok_flag &= (::fsync(fd) == 0);
    ::close(fd);
    fd = ::open(path.c_str(), O_RDONLY);
    ok_flag &= (::read(fd, back.data(), back.size()) == ssize_t(back.size()));
    ::close(fd);
    ok_flag &= (back == bytes);
  }
  if (!ok_flag) {
    state.SkipWithError("the bytes did not round-trip");
  }
  state.SetBytesProcessed(state.iterations() * 2 * 85024);
}
BENCHMARK(BM_dvpb_plain_file_io)->Unit(benchmark::kMicrosecond);

} // namespace
