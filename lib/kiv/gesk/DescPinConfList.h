#pragma once

#include "kiv/gesk/DescInterface.h"
#include "kiv/gesk/DescPinConf.h"
#include "kiv/mem/SharedPtr.h"

#include <cstdint>
#include <vector>

namespace kiv::gesk {

// Description part 'pcls': the pin layouts a plug-in offers and the default
// one. Payload: default index (-1 for none), count, then each layout.
class DescPinConfList : public DescInterface {
public:
  static constexpr std::uint32_t ATOM = make_atom("pcls");

  // Appends; returns the new layout's index.
  int add_conf(kiv::mem::SharedPtr<DescPinConf> conf_sptr);
  // From the packed pin form; name may be null.
  int add_conf(std::uint64_t chn_in, std::uint64_t chn_out, int nbr_data_in, int nbr_data_out, const char *name);
  int get_nbr_conf() const { return static_cast<int>(_conf_list.size()); }
  // index in [0, get_nbr_conf()); the slot holds a layout.
  DescPinConf &use_conf(int index);
  const DescPinConf &use_conf(int index) const;

  bool has_default_conf() const { return _def_conf >= 0; }
  void set_default_conf(int index) { _def_conf = index; }
  int get_default_conf() const { return _def_conf; }
  void clear();

protected:
  std::uint32_t do_atom() const override { return ATOM; }
  // An empty slot is written as a layout without pins, keeping the indices.
  void do_write(kiv::util::BinaryStreamOutputBase &out) const override;
  // Layouts read completely stay on failure (-14497); a count that cannot
  // fit in the bytes left fails before anything is read.
  int do_read(kiv::util::BinaryStreamInput &in) override;

private:
  // Smallest layout record: four 32-bit values.
  static constexpr std::uint32_t MIN_REC_SIZE = 16;

  // Makes room up to index and puts a new empty layout there; -14497
  // (logged) when one is there already.
  int create_conf(int index);

  int _def_conf = -1;
  std::vector<kiv::mem::SharedPtr<DescPinConf>> _conf_list;
};

} // namespace kiv::gesk
