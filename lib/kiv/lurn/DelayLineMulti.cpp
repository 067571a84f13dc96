#include "kiv/lurn/DelayLineMulti.h"

namespace kiv::lurn {

void DelayLineMulti::set_delay_time(long delay) {
  _delay_time = delay;
  update_delay_time();
}

void DelayLineMulti::set_nbr_chn(int nbr_chn) {
  _delay_list.clear();
  _delay_list.resize(static_cast<std::size_t>(nbr_chn));
  for (DelayLineMono &line : _delay_list) {
    line.set_delay_time(_delay_time);
    line.clear_buffers();
  }
}

void DelayLineMulti::advance(long nbr_spl) {
  for (DelayLineMono &line : _delay_list) {
    line.advance(nbr_spl);
  }
}

void DelayLineMulti::clear_buffers() {
  for (DelayLineMono &line : _delay_list) {
    line.clear_buffers();
  }
}

void DelayLineMulti::update_delay_time() {
  for (DelayLineMono &line : _delay_list) {
    line.set_delay_time(_delay_time);
  }
}

} // namespace kiv::lurn
