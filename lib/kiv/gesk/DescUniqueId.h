#pragma once

#include "kiv/gesk/DescInterface.h"

#include <string>

namespace kiv::gesk {

// Description part 'unid': the plug-in's unique identifier, one string.
class DescUniqueId : public DescInterface {
public:
  static constexpr std::uint32_t ATOM = make_atom("unid");

  void set_id(const char *id);
  std::string get_id() const { return _unique_id; }

protected:
  std::uint32_t do_atom() const override { return ATOM; }
  void do_write(kiv::util::BinaryStreamOutputBase &out) const override;
  int do_read(kiv::util::BinaryStreamInput &in) override;

private:
  std::string _unique_id = "ChangeMe#ChangeMe"; // the template's placeholder
};

} // namespace kiv::gesk
