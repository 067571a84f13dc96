#pragma once

// Modulation graph: a source (ModSrc) pushes its value through its channel
// (ModChannel) to every connected destination's (ModDest) container. The
// graph holds no ownership; each node belongs to its container.

#include <cstdint>
#include <string>
#include <vector>

namespace nudd {

class ModChannel;
class ModDest;
class ModSrc;

class ModBase {
public:
  ModBase() : _id(generate_id()) {}
  explicit ModBase(std::string name) : _name(std::move(name)), _id(generate_id()) {}
  virtual ~ModBase() = default;
  ModBase(const ModBase &) = delete;
  ModBase &operator=(const ModBase &) = delete;

  // Process-wide, from 1, never reused.
  static std::int32_t generate_id();
  void set_name(const std::string &name) { _name = name; }
  const std::string &get_name() const { return _name; }
  std::int32_t get_id() const { return _id; }

private:
  std::string _name;
  std::int32_t _id;
};

class ModSrcContainerInterface {
public:
  virtual ~ModSrcContainerInterface() = default;
  virtual long get_nbr_src() const = 0;
  virtual ModSrc &use_src(long index) = 0;
  virtual const ModSrc &use_src(long index) const = 0;
};

class ModDestContainerInterface {
public:
  virtual ~ModDestContainerInterface() = default;
  virtual long get_nbr_dest() const = 0;
  virtual ModDest &use_dest(long index) = 0;
  virtual const ModDest &use_dest(long index) const = 0;
  virtual void mod_value_changed(ModDest &dest) = 0;
  virtual void dest_connection_changed(ModDest &dest) = 0;
};

class ModChannelContainerInterface {
public:
  virtual ~ModChannelContainerInterface() = default;
  virtual long get_nbr_chn() const = 0;
  virtual ModChannel &use_channel(long index) = 0;
  virtual const ModChannel &use_channel(long index) const = 0;
  virtual void channel_status_changed() = 0;
};

class ModSrc : public ModBase {
public:
  using ModBase::ModBase;
  void set_channel(ModChannel *chn_ptr) { _chn_ptr = chn_ptr; }
  float get_value() const { return _value; }
  long get_note_id() const { return _note_id; }
  bool is_active() const { return _active_flag; }
  // Without force, an unchanged value and note notify nothing.
  void set_value(float value, long note_id, bool force);
  // After the owner changed the value in place.
  void value_changed();

private:
  ModChannel *_chn_ptr = nullptr;
  float _value = 0;
  long _note_id = -1;
  bool _active_flag = true;
};

class ModDest : public ModBase {
public:
  using ModBase::ModBase;
  void set_container(ModDestContainerInterface *cont_ptr) { _cont_ptr = cont_ptr; }
  ModDestContainerInterface *use_container() const { return _cont_ptr; }
  // None disconnects; the container hears of it.
  void set_channel(ModChannel *chn_ptr);
  ModChannel *use_channel() const { return _chn_ptr; }
  bool has_channel() const { return _chn_ptr != nullptr; }
  bool is_active() const { return _active_flag; }
  void activate(bool flag);
  // The source's value (0) and note id (-1) through the channel.
  float get_value() const;
  long get_note_id() const;
  void value_changed();

private:
  ModChannel *_chn_ptr = nullptr;
  ModDestContainerInterface *_cont_ptr = nullptr;
  bool _active_flag = true;
};

class ModChannel : public ModBase {
public:
  using ModBase::ModBase;
  void set_container(ModChannelContainerInterface *cont_ptr) { _cont_ptr = cont_ptr; }
  void set_source(ModSrc *src_ptr);
  bool has_source() const { return _src_ptr != nullptr; }
  ModSrc *use_source() const { return _src_ptr; }
  float get_value() const { return _src_ptr != nullptr ? _src_ptr->get_value() : 0.0f; }
  long get_note_id() const { return _src_ptr != nullptr ? _src_ptr->get_note_id() : -1; }
  bool has_dest() const { return !_dest_arr.empty(); }
  long get_nbr_dest() const { return static_cast<long>(_dest_arr.size()); }
  // False when already connected.
  bool add_dest(ModDest *dest_ptr);
  // False when absent; the others keep their order.
  bool remove_dest(ModDest *dest_ptr);
  void reserve_nbr_dest(long n) { _dest_arr.reserve(static_cast<std::size_t>(n)); }
  void value_changed();
  void source_activity_changed(ModSrc & /*src*/) { check_status(); }
  void dest_activity_changed(ModDest & /*dest*/) { check_status(); }
  // Active: a source that is active and at least one active destination.
  void check_status();
  bool get_status() const { return _status; }
  // Disconnects everything.
  void restore();

private:
  ModSrc *_src_ptr = nullptr;
  ModChannelContainerInterface *_cont_ptr = nullptr;
  std::vector<ModDest *> _dest_arr;
  bool _status = true;
};

// Observer of a generator's output after each tick.
class ModProbeInterface {
public:
  virtual ~ModProbeInterface() = default;
  virtual void probe(long nbr_spl, float raw, float amount) = 0;
};

class ModProbeTargetInterface {
public:
  virtual ~ModProbeTargetInterface() = default;
  virtual void set_probe(ModProbeInterface &probe) = 0;
  virtual void remove_probe() = 0;
};

// A modulation generator ticked once per block; its value is raw * amount.
class ModWrapperBase : public ModProbeTargetInterface {
public:
  void set_probe(ModProbeInterface &probe) override { _probe_ptr = &probe; }
  void remove_probe() override { _probe_ptr = nullptr; }
  void tick(long nbr_spl);
  void tick_probe(long nbr_spl, float raw, float amount);
  float get_val() const { return _value; }
  float get_raw_val() const { return _raw; }
  float get_amount() const { return _amount; }

protected:
  // Computes the block's raw value and amount.
  virtual void do_tick(long nbr_spl, float *raw_ptr, float *amount_ptr) = 0;

private:
  float _value = 0;
  float _raw = 0;
  float _amount = 0;
  ModProbeInterface *_probe_ptr = nullptr;
};

} // namespace nudd
