#pragma once

// What a test Smev library shows its test through its second export,
// kiv_test_probe(): counters of what the host sent and the script of its
// scripted plug-ins. Plain data in the library's own memory, read and
// written by the test in the same process.

namespace kiv::lurn::test {

struct SmevTestProbe {
  static constexpr int MAX_CMD = 512;
  static constexpr int MAX_ANSWER = 16;
  static constexpr int MAX_ASK = 32;
  // Noted in cmd_arr when the factory takes DESTROY.
  static constexpr int FACTORY_DESTROY = -0x101;

  struct Answer {
    int cmd;
    int ret;
  };

  // Counters.
  int nbr_factory_created;
  int nbr_factory_destroyed;
  int nbr_instantiate;
  int nbr_plugin_destroyed; // scripted DSPs and views, gain DSPs
  int last_inst_flags;
  // Commands received by the scripted plug-ins, in order.
  int cmd_arr[MAX_CMD];
  int nbr_cmd;

  // Script of the scripted DSP and view: listed commands answer ret, the
  // others 0.
  Answer answer_arr[MAX_ANSWER];
  int nbr_answer;
  int latency;          // GET_PROCESS_LATENCY
  int tail;             // GET_TAIL_SIZE
  int nego_result;      // NEGOTIATE_PIN_CONF result field
  int nego_nbr_chn;     // channels of the one pin each way it proposes on 1
  char txt[64];         // GET_AUDIO_PIN_NAME and CONV_PARAM_TO_STR replies
  int txt_max_len_seen; // max_txt_len of the last CONV_PARAM_TO_STR
  int state_layout;     // SAVE_STATE layout, see the library
  long long state_max_size_seen;
  int gui_width;
  int gui_height;
  // DESCRIBE of the scripted plug-ins writes desc_len back as its length
  // (without checking it) when desc_len_flag is set.
  int desc_len_flag;
  int desc_len;

  // Factory script: INSTANTIATE answers inst_ret (0 with inst_fill 0:
  // normal), filling the point with a scripted plug-in when inst_fill > 0; FIND_CLOSEST_UNIQUE_ID answers -14499 while
  // the room is below closest_min_len, then closest_txt.
  int inst_ret;
  int inst_fill;
  int closest_min_len;
  char closest_txt[256];
  int ask_arr[MAX_ASK];
  int nbr_ask;

  // REFRESH: how many, and the blacklist text of the last one.
  int nbr_refresh;
  char refresh_blacklist[256];
};

using ProbeFnc = SmevTestProbe *(*)();

} // namespace kiv::lurn::test
