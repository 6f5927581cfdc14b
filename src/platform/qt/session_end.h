// The end of the session: SIGTERM, SIGHUP and SIGINT (a logout, a shutdown,
// the terminal that started the clock closing, Ctrl+C), and the X session
// manager's request to save. Signals arrive through a pipe, so the handler
// itself only writes one byte and everything else runs in the event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace horolune::qt {

class SessionEnd {
 public:
  // on_signal runs in the event loop for each signal; on_save_request when
  // the session manager asks the program to save.
  SessionEnd(std::function<void()> on_signal, std::function<void()> on_save_request);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  std::function<void()> on_signal_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QMetaObject::Connection save_connection_;
};

}  // namespace horolune::qt
