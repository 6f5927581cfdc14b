/*
 * Carries signals from OnSignal through a file-wide socket pair to a notifier that calls
 * on_signal_ in the event loop, so one SessionEnd may live at a time, while save requests come
 * straight from Qt's commitDataRequest.
 */
#include "platform/qt/session_end.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>

namespace horolune::qt {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_signal_pipe[2] = {-1, -1};

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  const char byte = static_cast<char>(signal_number);
  // A full pipe already holds a wake-up; losing this byte loses nothing.
  [[maybe_unused]] const ssize_t written = write(g_signal_pipe[1], &byte, 1);
  // The interrupted code may be about to read errno, so the write must leave it unchanged.
  errno = saved_errno;
}

}  // namespace

SessionEnd::SessionEnd(std::function<void()> on_signal, std::function<void()> on_save_request)
    : on_signal_(std::move(on_signal)) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signal_pipe) == 0) {
    notifier_ = std::make_unique<QSocketNotifier>(g_signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      char bytes[16];
      // Draining everything first folds signals that arrive together into one callback; the
      // non-blocking read ends the loop.
      while (read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
      }
      on_signal_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
  }
  save_connection_ =
      QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest,
                       [save = std::move(on_save_request)](QSessionManager&) { save(); });
}

SessionEnd::~SessionEnd() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The default actions return before the descriptors close, so the handler cannot write to a
  // closed one.
  for (int signal_number : kSignals) sigaction(signal_number, &action, nullptr);
  QObject::disconnect(save_connection_);
  notifier_.reset();
  for (int& fd : g_signal_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace horolune::qt
