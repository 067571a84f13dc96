#pragma once

#include <vector>

namespace nudd {

// A synthesizer's voice as the allocator sees it.
class SVoiceEvalInterface {
public:
  virtual ~SVoiceEvalInterface() = default;
  virtual bool is_active() const = 0;
  virtual bool is_key_on() const = 0;
  // Lower is quieter: a better voice to steal. 999 and above: never stolen.
  float evaluate_activity() const { return do_evaluate_activity(); }

protected:
  virtual float do_evaluate_activity() const = 0;
};

class SVoiceAllocator;

class SVoiceAllocAlgoInterface {
public:
  virtual ~SVoiceAllocAlgoInterface() = default;
  void set_allocator(SVoiceAllocator &alloc) { _alloc_ptr = &alloc; }
  SVoiceAllocator *use_allocator() const { return _alloc_ptr; }
  virtual int do_allocate_voice() = 0;

private:
  SVoiceAllocator *_alloc_ptr = nullptr;
};

// A table of voices (not owned) and the algorithm that picks the next one.
class SVoiceAllocator {
public:
  explicit SVoiceAllocator(int max_nbr_voices, SVoiceAllocAlgoInterface *algo_ptr = nullptr);

  int get_max_nbr_voices() const { return static_cast<int>(_voice_arr.size()); }
  // 1 to the maximum; anything else is refused (false, unchanged).
  bool set_polyphony(int nbr_voices);
  int get_polyphony() const { return _polyphony; }
  void set_algo(SVoiceAllocAlgoInterface &algo);
  void set_voice(int index, SVoiceEvalInterface &voice) { _voice_arr.at(static_cast<std::size_t>(index)) = &voice; }
  SVoiceEvalInterface *use_voice(int index) const { return _voice_arr.at(static_cast<std::size_t>(index)); }
  void clear_voice_list();
  // -1 without an algorithm.
  int allocate_voice();

private:
  std::vector<SVoiceEvalInterface *> _voice_arr;
  int _polyphony;
  SVoiceAllocAlgoInterface *_algo_ptr = nullptr;
};

// A free voice from the one allocated last on, else the quietest, else the
// one allocated last again. Voices 0..polyphony-1 must be set.
class SVoiceAllocAlgoStealLast : public SVoiceAllocAlgoInterface {
public:
  int do_allocate_voice() override;

private:
  bool find_free_voice(int nbr_voices);
  void find_released_voice(int nbr_voices);

  int _last = 0;
};

} // namespace nudd
