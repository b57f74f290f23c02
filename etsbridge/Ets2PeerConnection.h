#pragma once
// ETS2's end of the link: listens on the Unix socket whose path the program
// gets in QOR_ETS2_SOCKET, accepts the program's connection, receives its
// messages (request blocks, command returns, the export answer, the client's
// stop) and sends ETS2's messages to the program's status window (find,
// acknowledgements, reply blocks, commands, stop, ask-alive).
//
// A request block arrives as a send: the program waits until answer() is
// called. Acknowledge and reply before answering, and the request finds its
// answers waiting when its send returns. All members may be called from any
// thread; messages arrive in the order the program sent them.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AnsiString.h"
#include "MessageFrame.h"
#include "UnixStreamSocket.h"

namespace etsbridge {

// A message of the program to ETS2's side.
struct Ets2PeerMessage {
  bool isSend = false;  // the program waits for answer()
  std::uint32_t sequence = 0;
  std::uint32_t message = 0;
  AnsiString messageName;  // set for a registered message
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  bool hasBlock = false;   // a WM_COPYDATA block
  std::uint32_t code = 0;  // the block's type tag
  std::vector<std::uint8_t> data;
};

class Ets2PeerConnection {
 public:
  using Timeout = std::chrono::milliseconds;

  // Listens on the path (a socket left there by an earlier run is replaced);
  // throws Exception when it cannot.
  explicit Ets2PeerConnection(std::string socketPath);
  ~Ets2PeerConnection();
  Ets2PeerConnection(const Ets2PeerConnection&) = delete;
  Ets2PeerConnection& operator=(const Ets2PeerConnection&) = delete;

  const std::string& socketPath() const { return path_; }

  // Waits for the program to connect and introduce its window; false after
  // the time-out. A new connection replaces an earlier one; call it while no
  // other member is in use.
  bool acceptClient(Timeout timeout);
  bool connected() const;
  // The program's status window, where ETS2's messages go.
  std::uint32_t clientWindow() const { return client_; }
  // The handle by which the program knows this side; the wParam of ETS2's messages.
  std::uint32_t serverWindow() const { return server_; }

  // The program's next message; nullopt after the time-out or once the
  // program has gone and every message it sent has been received.
  std::optional<Ets2PeerMessage> receive(Timeout timeout);
  // What the program's SendMessage returns.
  bool answer(const Ets2PeerMessage& sent, std::int64_t result);
  // A request's answers in one write, in the order the program expects them:
  // the acknowledgement, the reply block (a send whose result nobody waits
  // for) and what the request's SendMessage returns.
  bool respond(const Ets2PeerMessage& request, std::optional<std::uint16_t> acknowledge,
               const std::optional<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& reply, std::int64_t result);

  // Serves the program's messages on the thread that reads them, as they
  // arrive, instead of keeping them for receive(): one thread hand-off less
  // per request. The handler must not wait for the program. Set it before
  // acceptClient.
  using Handler = std::function<void(const Ets2PeerMessage&)>;
  void setHandler(Handler handler);

  // Messages to the program's window with wParam = serverWindow(). A send
  // answers the window's result, or nullopt after the time-out or when the
  // program has gone.
  std::optional<std::int64_t> sendFind(const AnsiString& moduleName, std::int64_t lParam, Timeout timeout);
  bool postAck(std::uint16_t code);
  // A reply block or a command.
  std::optional<std::int64_t> sendBlock(std::uint32_t code, const std::vector<std::uint8_t>& data, Timeout timeout);
  std::optional<std::int64_t> sendMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                                          Timeout timeout);
  bool postMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

  // Ends the connection; the program sees ETS2 gone.
  void close();
  // Ends the connection and waits until its reader, and with it any handler
  // call, has finished. Not from the handler.
  void closeAndWait();

 private:
  struct Pending;
  void readLoop();
  void closeConnection();
  platform::MessageFrame toClient(platform::FrameKind kind, std::uint32_t message, std::uint64_t wParam,
                                  std::int64_t lParam) const;
  std::optional<std::int64_t> sendFrame(std::uint32_t message, const AnsiString& name, std::uint64_t wParam,
                                        std::int64_t lParam, const std::vector<std::uint8_t>* block, std::uint32_t code,
                                        Timeout timeout);
  bool postFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

  const std::string path_;
  platform::UnixStreamSocket listener_;
  platform::UnixStreamSocket connection_;
  std::thread reader_;
  std::uint32_t client_ = 0;
  std::uint32_t server_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
  std::deque<Ets2PeerMessage> inbox_;
  std::uint32_t sequence_ = 0;
  std::map<std::uint32_t, std::shared_ptr<Pending>> pending_;
  Handler handler_;
};

}  // namespace etsbridge
