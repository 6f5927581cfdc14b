/*
 * Sends alarm texts to the desktop's notification service without waiting for it to answer. The
 * first Notify connects to the session bus and looks for a service. Each accepted text then joins
 * a queue, which is sent once the server has said whether it reads markup. A change of the
 * service's owner makes that answer unknown again, so the next notification asks anew. Replies
 * come back as callbacks tied to context_, and at most one failure to find or use the service is
 * printed.
 */
#include "platform/qt/dbus_notifier.h"

#include <stdio.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

#include "platform/qt/qt_string.h"

namespace horolune::qt {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// Notify's expire_timeout: the server's own default.
constexpr int32_t kServerDefaultTimeout = -1;

QDBusMessage Call(const char* method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                        QString::fromLatin1(kInterface),
                                        QString::fromLatin1(method));
}

}  // namespace

DBusNotifier::DBusNotifier(QString icon, QString desktop_entry)
    : icon_(std::move(icon)), desktop_entry_(std::move(desktop_entry)) {}

DBusNotifier::~DBusNotifier() = default;

// The first result is kept for good, so a missing bus is reported once and not tried again. The
// connection is checked before bus.interface(), which is null without one. If the bus fails either
// query, value() gives false or an empty list, which counts as no service.
bool DBusNotifier::Connect() {
  if (bus_) return *bus_;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus_ = bus.isConnected();
  if (!*bus_) {
    fputs("horolune-lite: no session bus: alarms beep without a desktop notification\n", stderr);
    return false;
  }
  const QString service = QString::fromLatin1(kService);
  QDBusConnectionInterface* names = bus.interface();
  service_owned_ = names->isServiceRegistered(service).value();
  service_activatable_ = names->activatableServiceNames().value().contains(service);
  // A server that starts, ends or is replaced later is seen from its signal.
  watcher_ =
      std::make_unique<QDBusServiceWatcher>(service, bus, QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, &context_,
                   [this](const QString&, const QString&, const QString& owner) {
                     // An empty owner means the server has left the bus, and any other value names
                     // the new one.
                     service_owned_ = !owner.isEmpty();
                     capabilities_known_ = false;  // another server, maybe other ones
                   });
  return true;
}

// True means the text was queued or sent, not that it was shown; a later error from the server is
// only printed.
bool DBusNotifier::Notify(const std::string& summary, const std::string& body) {
  if (!Connect()) return false;
  if (!service_owned_ && !service_activatable_) {
    if (!told_failure_) {
      told_failure_ = true;
      fputs("horolune-lite: no desktop notification service: alarms only beep\n", stderr);
    }
    return false;
  }
  waiting_.push_back({Utf8(summary), Utf8(body)});
  // While a question is already under way neither branch runs: the text stays in waiting_, and the
  // reply's callback sends it with the others.
  if (capabilities_known_) {
    SendWaiting();
  } else if (!asking_capabilities_) {
    AskCapabilities();
  }
  return true;
}

void DBusNotifier::AskCapabilities() {
  // Whether the body's text is read as markup decides its escaping, so the
  // first notification waits for the answer (a server asked first is also
  // started first, when the bus starts it).
  asking_capabilities_ = true;
  auto* reply = new QDBusPendingCallWatcher(
      QDBusConnection::sessionBus().asyncCall(Call("GetCapabilities")), &context_);
  QObject::connect(reply, &QDBusPendingCallWatcher::finished, &context_,
                   [this](QDBusPendingCallWatcher* finished) {
                     const QDBusPendingReply<QStringList> capabilities = *finished;
                     // The watcher is still emitting this signal, so it is deleted later from the
                     // event loop, not here.
                     finished->deleteLater();
                     asking_capabilities_ = false;
                     // Set even when the call failed. The server then counts as one without
                     // markup, so the waiting texts still go out and the question is not repeated
                     // for each of them.
                     capabilities_known_ = true;
                     body_markup_ = !capabilities.isError() &&
                                    capabilities.value().contains(QStringLiteral("body-markup"));
                     SendWaiting();
                   });
}

void DBusNotifier::SendWaiting() {
  // The queue is emptied before the first send, so no text goes out twice.
  for (const Waiting& note : std::exchange(waiting_, {})) {
    QDBusMessage call = Call("Notify");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), desktop_entry_);
    // The order and types of these arguments form the call's D-Bus signature, so 0u must stay
    // unsigned and the timeout a signed 32-bit number. The 0 asks for a new notification instead
    // of replacing an earlier one. Only the body is escaped: "A & B" goes out as "A &amp; B" to a
    // server that reads markup, and unchanged to one that does not.
    call << QString::fromUtf8(kAppName) << 0u << icon_ << note.summary
         << (body_markup_ ? note.body.toHtmlEscaped() : note.body) << QStringList() << hints
         << kServerDefaultTimeout;
    auto* reply =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), &context_);
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, &context_,
                     [this](QDBusPendingCallWatcher* finished) {
                       const QDBusPendingReply<uint32_t> id = *finished;
                       finished->deleteLater();
                       // Shares told_failure_ with Notify, so a server that refuses every call
                       // does not print a line for each alarm.
                       if (id.isError() && !told_failure_) {
                         told_failure_ = true;
                         fprintf(stderr, "horolune-lite: the desktop notification failed: %s\n",
                                 id.error().message().toLocal8Bit().constData());
                       }
                     });
  }
}

}  // namespace horolune::qt
