// DesktopNotifier on the freedesktop notification service
// (org.freedesktop.Notifications on the session bus), through QtDBus. Every
// call to the service is asynchronous: the clock's thread never waits for a
// notification server.
#pragma once

#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/planner_platform.h"

namespace horolune::qt {

class DBusNotifier final : public DesktopNotifier {
 public:
  // icon: the icon theme's name of the program's icon; desktop_entry: the
  // desktop entry's name without ".desktop", which servers may group by.
  DBusNotifier(QString icon, QString desktop_entry);
  ~DBusNotifier() override;

  bool Notify(const std::string& summary, const std::string& body) override;

  // The application name the server shows.
  static constexpr char kAppName[] = "Horolune Lite";

 private:
  // Connects to the session bus and learns whether a service is there, once
  // (two quick round trips to the bus itself, never to the server). False
  // without a bus.
  bool Connect();
  void AskCapabilities();
  // Sends the notifications that waited for the server's capabilities.
  void SendWaiting();

  struct Waiting {
    QString summary;
    QString body;
  };

  const QString icon_;
  const QString desktop_entry_;
  std::optional<bool> bus_;  // connected; unknown until the first notification
  bool service_owned_ = false;
  // A server the bus starts on the first call (D-Bus activation) counts as
  // there as long as the bus lists it.
  bool service_activatable_ = false;
  // The server takes markup in the body: its text is then escaped.
  bool body_markup_ = false;
  bool capabilities_known_ = false;
  bool asking_capabilities_ = false;
  std::vector<Waiting> waiting_;
  std::unique_ptr<QDBusServiceWatcher> watcher_;
  QObject context_;  // the replies' callbacks end with the notifier
  bool told_failure_ = false;
};

}  // namespace horolune::qt
