#pragma once

#include "nudd/MPCInterface.h"
#include "nudd/ModChannel.h"
#include "nudd/NormalizedParamInterface.h"

#include <vector>

namespace nudd {

// A parameter offset by one MIDI-driven modulation source: the source value
// goes through one of 26 curves, is scaled by the sensibility and is kept
// once, or per note in polyphonic mode (entries 0..127, 128 the latest).
class MidiModParam : public virtual NormalizedParamInterface, public MPCInterface, public ModDestContainerInterface {
public:
  static constexpr int NBR_CURVES = 26;
  static constexpr int NBR_POLY_ENTRIES = 129;
  static constexpr int LATEST = 128;

  MidiModParam() : _mod_val_arr(1, 0.0f) {}

  void init(double val, long automation_priority) override;
  // Told (notify) when curve or sensibility changed; null for none.
  void set_notified_for_mod_change(NotifiedInterface *target_ptr) { _mod_change_ptr = target_ptr; }
  void set_poly_mode(bool poly_flag);
  bool is_poly_mode() const { return _poly_flag; }
  void set_curve(int index) override;
  int get_curve() const { return _curve; }
  void set_sensibility(float value) override;
  float get_sensibility() const { return _sensibility; }
  int get_nbr_curve() const override { return NBR_CURVES; }
  // The curve; 0 for an index outside 0..25.
  static float map_mod(int curve, float v);
  float map_mod(float v) const { return map_mod(_curve, v); }
  float get_midi_mod_val(long note) const;
  void clear_mod_val_arr();
  ModDest &use_midi_dest() { return _dest; }

  long get_nbr_dest() const override { return 1; }
  ModDest &use_dest(long) override { return _dest; }
  const ModDest &use_dest(long) const override { return _dest; }
  void mod_value_changed(ModDest &dest) override;
  void dest_connection_changed(ModDest &dest) override;

protected:
  float do_get_mod(long note) const override { return _sensibility * get_midi_mod_val(note); }

private:
  void update_midi_dest_name();
  void mod_setting_changed();

  NotifiedInterface *_mod_change_ptr = nullptr;
  ModDest _dest;
  int _curve = 0;
  float _sensibility = 0;
  std::vector<float> _mod_val_arr;
  bool _note_flag = false;
  bool _poly_flag = false;
};

// A host-automatable MIDI-driven parameter: the modulated value is clamped
// to the normalised range and its natural value kept ready for the DSP.
class MidiAutoParam : public MidiModParam {
public:
  // Also readies the modulated natural value.
  void init(double val, long automation_priority) override {
    MidiModParam::init(val, automation_priority);
    do_set_val();
  }

protected:
  void do_set_val() override;
  double do_get_mod_val(long note) const override;

private:
  double _mod_val_cache = 0;
};

} // namespace nudd
