#pragma once

#include "nudd/MidiReceiverInterface.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace nudd_test {

// A MIDI client that writes every call down as one line of text.
class MidiRecorder : public nudd::MidiReceiverInterface {
public:
  std::vector<std::string> calls;
  int answer = 1;

  void clear() { calls.clear(); }
  std::vector<std::string> take() {
    std::vector<std::string> r;
    r.swap(calls);
    return r;
  }

protected:
  void do_set_time_stamp(std::int32_t t) override { calls.push_back("stamp " + std::to_string(t)); }
  int do_send_midi_note_on(int chn, int note, float pitch, float pitch2, float velo, int press) override {
    calls.push_back("on " + std::to_string(chn) + " " + std::to_string(note) + " " + num(pitch) + " " + num(pitch2) +
                    " " + num(velo) + " " + std::to_string(press));
    return answer;
  }
  int do_send_midi_note_off(int chn, int note, float velo) override {
    calls.push_back("off " + std::to_string(chn) + " " + std::to_string(note) + " " + num(velo));
    return answer;
  }
  int do_send_midi_velo(int chn, int note, float p) override {
    calls.push_back("velo " + std::to_string(chn) + " " + std::to_string(note) + " " + num(p));
    return answer;
  }
  int do_send_midi_pitch_bend(int chn, float bend) override {
    calls.push_back("bend " + std::to_string(chn) + " " + num(bend));
    return answer;
  }
  int do_send_midi_program_change(int chn, int prog) override {
    calls.push_back("prog " + std::to_string(chn) + " " + std::to_string(prog));
    return answer;
  }
  int do_send_midi_rpn(int chn, int rpn, int val) override {
    calls.push_back("rpn " + std::to_string(chn) + " " + std::to_string(rpn) + " " + std::to_string(val));
    return answer;
  }
  int do_send_midi_nrpn(int chn, int nrpn, int val) override {
    calls.push_back("nrpn " + std::to_string(chn) + " " + std::to_string(nrpn) + " " + std::to_string(val));
    return answer;
  }
  int do_send_midi_cc(int chn, int ctrl, int val) override {
    calls.push_back("cc " + std::to_string(chn) + " " + std::to_string(ctrl) + " " + std::to_string(val));
    return answer;
  }
  int do_send_midi_chn_cmd(int chn, int cmd, int d1, int d2) override {
    calls.push_back("chn " + std::to_string(chn) + " " + std::to_string(cmd) + " " + std::to_string(d1) + " " +
                    std::to_string(d2));
    return answer;
  }

private:
  static std::string num(float f) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%.6g", static_cast<double>(f));
    return buf;
  }
};

} // namespace nudd_test
