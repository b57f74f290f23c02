#pragma once
// The link's status window: the client end of the connection to ETS2. Its
// message handling learns ETS2's server window, records acknowledgements,
// answers ETS2's find message, forwards the link's stop to ETS2, keeps reply
// blocks for the waiting request and hands command blocks to the command
// threads. Here lives what of the status form is not drawn; the main program
// shows it with UpdateAnzeige's texts.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "AnsiString.h"
#include "WinApi.h"

class TEts2Cdi;
class TEts2Cdi_Extended1;
namespace etsbridge {
class CommandThread;
}

class TFormEts2Cdi : public platform::Window {
 public:
  static constexpr int kCommandKinds = 19;

  // Construction runs FormCreate; from then on the window serves the link.
  explicit TFormEts2Cdi(TEts2Cdi& link);
  // FormDestroy: ends the command threads.
  ~TFormEts2Cdi() override;

  static const char* Caption() { return "Ets2 - CDI"; }
  // What the window answers ETS2's find message with: lParam's low 32 bits, inverted.
  static std::uint32_t FindHandshake(LPARAM lParam) { return ~static_cast<std::uint32_t>(lParam); }

  void FormCreate();
  // The link's destructor: from now on no link message is served.
  void Stop();
  // Waits for the running command of each kind; commands still queued are dropped.
  void EndCommandThreads();
  // The queued commands are dropped and no new ones start; the running ones go on.
  void StopTakingCommands();
  void Show() { visible_ = true; }
  bool Visible() const { return visible_; }
  // The window closed after forwarding the link's stop to ETS2.
  bool Closed() const { return closed_; }
  bool Serving() const { return created_ && !stopping_; }

  // Seconds since FormCreate, less one: -1 during the first second. It stands
  // still once the link stops.
  int RunTime() const;

  struct PanelTexts {
    AnsiString runtime;
    AnsiString modul;
    AnsiString server;
    AnsiString client;
  };
  // The texts of the four panels; empty while the window does not serve.
  PanelTexts UpdateAnzeige() const;

  void SetExtendedLink(TEts2Cdi_Extended1* link) { extended_ = link; }
  // The command receiver for one WM_COPYDATA: 1 when the block was accepted, 0 when not.
  int DispatchCdiCommand(WPARAM wParam, LPARAM lParam);

  // Lets a request on another thread wait until what reached the window before it was handled.
  UINT FlushMessage() const { return flushMessage_; }
  // Posted to the window when ETS2's end of the connection closed.
  UINT ServerGoneMessage() const { return serverGoneMessage_; }
  std::uint64_t FlushedToken() const { return flushed_; }

 protected:
  // TFormEts2Cdi::Dispatch.
  LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Log(const AnsiString& text);
  void Notify(const std::function<void(bool&, int&, int)>& slot);

  TEts2Cdi& link_;
  TEts2Cdi_Extended1* extended_ = nullptr;
  std::atomic<bool> created_{false};
  std::atomic<bool> stopping_{false};
  bool visible_ = false;
  bool closed_ = false;
  std::int64_t createdAtMs_ = 0;
  std::atomic<int> stoppedRunTime_{-1};
  std::array<std::unique_ptr<etsbridge::CommandThread>, kCommandKinds> threads_;
  const UINT flushMessage_;
  const UINT serverGoneMessage_;
  std::atomic<std::uint64_t> flushed_{0};
};
