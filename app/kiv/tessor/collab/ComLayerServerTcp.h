#pragma once

#include "kiv/tessor/client/net/IffInput.h"
#include "kiv/vorl/collab/ComLayerServer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kiv::tessor::collab {

// The collaboration server's end of the session link, under a document
// server. One thread does all the work over non-blocking sockets: accepts,
// checks each link's connection request, hands every "tx  "/"data" to the
// listener (on that thread, so the listener's sends come from there too)
// and writes each link's output from its own queue, so a peer that stops
// reading holds nobody but itself; a queue past the cap drops its link.
//
// A link's first message must be "cxrq" naming the service, the document
// format version, this server's session and its secret: answered "cxak",
// anything else "cxrf" and the link is closed. Links are named "client-1",
// "client-2", ... in connection order. The secret is never logged.
class ComLayerServerTcp : public kiv::vorl::ComLayerServer {
public:
  // Bytes waiting for one peer before its link is dropped.
  static constexpr std::size_t MAX_QUEUE_SIZE = 64u * 1024 * 1024;
  // Seconds without output after which a link gets a keep-alive.
  static constexpr double KEEP_ALIVE_INTERVAL = 1.0;

  ComLayerServerTcp(std::string session, std::string secret);
  ~ComLayerServerTcp() override;

  // Before start.
  void set_max_queue_size(std::size_t size) { _max_queue_size = size; }

  // Knobs for tests of the client's failure paths; any thread, any time.
  void set_keep_alive(bool on_flag) { _keep_alive_flag = on_flag; }
  // Every connection request is refused.
  void set_refuse(bool refuse_flag) { _refuse_flag = refuse_flag; }
  // A link is closed after this many "tx  " from it (0: never).
  void set_close_after(int nbr_msg) { _close_after = nbr_msg; }
  // Output is written at most this many bytes per write (0: no limit).
  void set_write_piece(std::size_t size) { _write_piece = size; }
  // Queues bytes as they stand on a link (on the server thread, through call).
  void send_raw(const std::string &client, const std::vector<std::uint8_t> &bytes);
  // Names of the accepted links (on the server thread, through call).
  std::vector<std::string> get_clients() const;

  // Listens on 127.0.0.1 (port 0: the kernel's choice) and starts the
  // thread. 0, or -1 (logged).
  int start(std::uint16_t port = 0);
  // Ends the thread and closes every link; the listener is not told.
  void stop();
  std::uint16_t get_port() const { return _port; }
  // Runs fn on the server thread and waits for it.
  void call(const std::function<void()> &fn);
  // Links that passed the connection request (any thread).
  std::size_t get_nbr_accepted() const { return _nbr_accepted; }

protected:
  void do_bind(kiv::vorl::ComLayerServerListener &listener) override { _listener_ptr = &listener; }
  void do_send(const std::string &client, const std::uint8_t *data, std::uint32_t size) override;
  void do_broadcast(const std::uint8_t *data, std::uint32_t size) override;
  void do_broadcast(const std::string &except_client, const std::uint8_t *data, std::uint32_t size) override;

private:
  struct Link {
    ComLayerServerTcp *_server_ptr = nullptr;
    std::string _name;
    int _fd = -1;
    kiv::tessor::client::net::IffInput _input;
    bool _accepted_flag = false;
    bool _closing_flag = false; // close once the queue is written
    bool _dead_flag = false;    // remove at the next safe point
    std::uint32_t _top_id = 0;
    int _nbr_tx = 0;
    std::vector<std::pair<std::uint32_t, kiv::vorl::DataMaster>> _chunk_arr;
    std::deque<std::vector<std::uint8_t>> _out_queue;
    std::size_t _front_pos = 0;
    std::size_t _queued = 0;
    double _last_out_s = 0;

    void receive(kiv::tessor::client::net::IffInput::Event &event);
  };

  void body();
  void accept_link();
  void read_link(Link &link);
  void write_link(Link &link);
  void handle_message(Link &link);
  void handle_request(Link &link);
  void queue(Link &link, std::vector<std::uint8_t> bytes);
  void queue_tx(Link &link, const std::uint8_t *data, std::uint32_t size);
  void kill_link(Link &link);
  void reap();
  void run_calls();
  void wake();
  static double now_s();

  std::string _session;
  std::string _secret;
  std::size_t _max_queue_size = MAX_QUEUE_SIZE;
  std::atomic<bool> _keep_alive_flag{true};
  std::atomic<bool> _refuse_flag{false};
  std::atomic<int> _close_after{0};
  std::atomic<std::size_t> _write_piece{0};
  kiv::vorl::ComLayerServerListener *_listener_ptr = nullptr;
  int _listen_fd = -1;
  int _wake_arr[2] = {-1, -1};
  std::uint16_t _port = 0;
  std::thread _thread;
  std::atomic<bool> _stop_flag{false};
  std::map<std::string, std::unique_ptr<Link>> _link_map; // server thread only
  int _nbr_links = 0;
  std::atomic<std::size_t> _nbr_accepted{0};
  std::mutex _call_mutex;
  std::deque<std::function<void()>> _calls;
};

} // namespace kiv::tessor::collab
