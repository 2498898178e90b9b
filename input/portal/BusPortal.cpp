#include "input/portal/BusPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QVariantMap>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>

#include "input/portal/Handshake.h"
#include "input/portal/PortalDesktop.h"
#include "input/portal/RemoteInput.h"
#include "input/portal/RestoreToken.h"

namespace zeltrak::input::portal {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// A call is answered at once; a request's answer may wait for the portal's own start-up, and
// Start's for the user at the permission dialog. Every wait is bounded, so a portal that never
// answers costs a pause, not the program.
constexpr int kCallTimeoutMs = 10'000;
constexpr int kResponseTimeoutMs = 15'000;
constexpr int kDialogTimeoutMs = 120'000;
constexpr int kCloseTimeoutMs = 2'000;
constexpr std::size_t kMaxQueuedCalls = 4096;

std::optional<std::uint32_t> InterfaceVersion(QDBusConnection& bus, const QString& interface,
                                              QString& error) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << interface << QStringLiteral("version");
  const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    error = reply.errorMessage();
    return std::nullopt;
  }
  return reply.arguments().first().value<QDBusVariant>().variant().toUInt();
}

// Takes the one signal a wait is for: a request's Response or the session's Closed.
class SignalCatch : public QObject {
  Q_OBJECT
 public:
  explicit SignalCatch(QEventLoop* loop) : loop_(loop) {}
  std::optional<PortalResponse> response;
  bool closed = false;

 public slots:
  void Response(uint code, const QVariantMap& results);
  void Closed(const QVariantMap&) {
    closed = true;
    if (loop_ != nullptr) loop_->quit();
  }

 private:
  QEventLoop* loop_;
};

std::int32_t Pair(const QVariant& value, std::int32_t& second) {
  std::int32_t first = 0;
  second = 0;
  if (value.userType() != qMetaTypeId<QDBusArgument>()) return first;
  const QDBusArgument arg = value.value<QDBusArgument>();
  arg.beginStructure();
  arg >> first >> second;
  arg.endStructure();
  return first;
}

std::vector<PortalStream> StreamsOf(const QVariant& value) {
  std::vector<PortalStream> streams;
  if (value.userType() != qMetaTypeId<QDBusArgument>()) return streams;
  const QDBusArgument arg = value.value<QDBusArgument>();
  arg.beginArray();
  while (!arg.atEnd()) {
    uint node = 0;
    QVariantMap properties;
    arg.beginStructure();
    arg >> node >> properties;
    arg.endStructure();
    PortalStream s;
    s.node = node;
    s.x = Pair(properties.value(QStringLiteral("position")), s.y);
    s.width = Pair(properties.value(QStringLiteral("size")), s.height);
    streams.push_back(s);
  }
  arg.endArray();
  return streams;
}

void SignalCatch::Response(uint code, const QVariantMap& results) {
  PortalResponse r;
  r.code = code;
  const QVariant session = results.value(QStringLiteral("session_handle"));
  // A string since the portal's first versions; an object path in a few.
  r.sessionHandle = (session.userType() == qMetaTypeId<QDBusObjectPath>()
                         ? session.value<QDBusObjectPath>().path()
                         : session.toString())
                        .toStdString();
  r.devices = results.value(QStringLiteral("devices")).toUInt();
  r.streams = StreamsOf(results.value(QStringLiteral("streams")));
  r.restoreToken = results.value(QStringLiteral("restore_token")).toString().toStdString();
  response = std::move(r);
  if (loop_ != nullptr) loop_->quit();
}

// Tells when the desktop ends a started session (the user stopped it, the portal went away).
class SessionWatch : public QObject {
  Q_OBJECT
 public:
  explicit SessionWatch(std::function<void()> onClosed) : onClosed_(std::move(onClosed)) {}

 public slots:
  void Closed(const QVariantMap&) { onClosed_(); }

 private:
  std::function<void()> onClosed_;
};

// The input calls as messages that expect no reply, so each returns at once.
class BusRemoteInput final : public RemoteInput {
 public:
  BusRemoteInput(QDBusConnection bus, QString session,
                 std::function<void(const std::string&)> onClosed)
      : bus_(std::move(bus)),
        session_(std::move(session)),
        onClosed_(std::move(onClosed)),
        watch_([this] { Closed(); }) {
    bus_.connect(QString(), session_, kSession, QStringLiteral("Closed"), &watch_,
                 SLOT(Closed(QVariantMap)));
  }
  ~BusRemoteInput() override {
    if (closed_) return;
    // What is still queued (the releases of held keys, say) goes out first, then the session
    // is closed; both waited for briefly, so the portal hears them before the program ends.
    QEventLoop loop;
    drained_ = [&loop] { loop.quit(); };
    if (inFlight_) {
      QTimer::singleShot(kCloseTimeoutMs, &loop, &QEventLoop::quit);
      loop.exec();
    }
    drained_ = nullptr;
    bus_.call(QDBusMessage::createMethodCall(kService, session_, kSession, QStringLiteral("Close")),
              QDBus::Block, kCloseTimeoutMs);
  }
  BusRemoteInput(const BusRemoteInput&) = delete;
  BusRemoteInput& operator=(const BusRemoteInput&) = delete;

  void PointerMotionAbsolute(std::uint32_t stream, double x, double y) override {
    Send(QStringLiteral("NotifyPointerMotionAbsolute"),
         {QVariant::fromValue(stream), QVariant::fromValue(x), QVariant::fromValue(y)});
  }
  void PointerButton(std::int32_t button, bool pressed) override {
    Send(QStringLiteral("NotifyPointerButton"), {QVariant::fromValue(button), State(pressed)});
  }
  void PointerAxisDiscrete(ScrollAxis axis, std::int32_t steps) override {
    Send(QStringLiteral("NotifyPointerAxisDiscrete"),
         {QVariant::fromValue(static_cast<std::uint32_t>(axis)), QVariant::fromValue(steps)});
  }
  void KeyboardKeycode(std::int32_t code, bool pressed) override {
    Send(QStringLiteral("NotifyKeyboardKeycode"), {QVariant::fromValue(code), State(pressed)});
  }
  void KeyboardKeysym(std::int32_t keysym, bool pressed) override {
    Send(QStringLiteral("NotifyKeyboardKeysym"), {QVariant::fromValue(keysym), State(pressed)});
  }

 private:
  static QVariant State(bool pressed) { return QVariant::fromValue(std::uint32_t{pressed}); }

  // The portal may handle calls side by side, so a release could overtake its press: each
  // call goes out once the one before it was answered. The queue is bounded: a portal that
  // stops answering costs the newest calls, never the program's memory.
  void Send(const QString& method, const QVariantList& values) {
    if (closed_ || queue_.size() >= kMaxQueuedCalls) return;
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kRemoteDesktop, method);
    m << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap();
    for (const QVariant& v : values) m << v;
    queue_.push_back(std::move(m));
    if (!inFlight_) SendNext();
  }
  void SendNext() {
    if (queue_.empty() || closed_) {
      inFlight_ = false;
      if (drained_) drained_();
      return;
    }
    inFlight_ = true;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(queue_.front(), kCallTimeoutMs), &watch_);
    queue_.pop_front();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &watch_,
                     [this](QDBusPendingCallWatcher* done) {
                       done->deleteLater();
                       SendNext();
                     });
  }
  void Closed() {
    if (closed_) return;
    closed_ = true;
    if (onClosed_) onClosed_("the desktop ended the remote-desktop session");
  }

  QDBusConnection bus_;
  QString session_;
  std::function<void(const std::string&)> onClosed_;
  bool closed_ = false;
  std::deque<QDBusMessage> queue_;
  bool inFlight_ = false;
  std::function<void()> drained_;
  SessionWatch watch_;
};

QString SenderPart(const QDBusConnection& bus) {
  QString sender = bus.baseService();
  if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
  return sender.replace(QLatin1Char('.'), QLatin1Char('_'));
}

// Runs the handshake's requests one by one, each with a bounded wait for its answer.
class Opener {
 public:
  explicit Opener(QDBusConnection bus) : bus_(std::move(bus)) {}

  void Run(Handshake& handshake) {
    while (handshake.Current() != Step::kStarted && handshake.Current() != Step::kFailed) {
      Request(handshake);
    }
  }

 private:
  void Request(Handshake& handshake) {
    const PortalRequest request = handshake.Next();
    const QString token = QStringLiteral("zeltrak%1").arg(++serial_);
    const QString requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(SenderPart(bus_), token);
    QEventLoop loop;
    SignalCatch catcher(&loop);
    // Listening before asking: the answer may come before the call's reply is read.
    bus_.connect(QString(), requestPath, kRequest, QStringLiteral("Response"), &catcher,
                 SLOT(Response(uint, QVariantMap)));
    if (!handshake.SessionHandle().empty()) {
      bus_.connect(QString(), QString::fromStdString(handshake.SessionHandle()), kSession,
                   QStringLiteral("Closed"), &catcher, SLOT(Closed(QVariantMap)));
    }

    QVariantMap options{{QStringLiteral("handle_token"), token}};
    const QString method = QString::fromLatin1(MethodOf(request.step));
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, request.step == Step::kSelectSources ? kScreenCast : kRemoteDesktop,
        method);
    const QVariant session = handshake.SessionHandle().empty()
                                 ? QVariant()
                                 : QVariant::fromValue(QDBusObjectPath(
                                       QString::fromStdString(handshake.SessionHandle())));
    switch (request.step) {
      case Step::kCreateSession:
        options.insert(QStringLiteral("session_handle_token"), QStringLiteral("zeltrak"));
        call << options;
        break;
      case Step::kSelectDevices:
        options.insert(QStringLiteral("types"), QVariant::fromValue(request.deviceTypes));
        if (request.persistMode != 0) {
          options.insert(QStringLiteral("persist_mode"), QVariant::fromValue(request.persistMode));
        }
        if (!request.restoreToken.empty()) {
          options.insert(QStringLiteral("restore_token"),
                         QString::fromStdString(request.restoreToken));
        }
        call << session << options;
        break;
      case Step::kSelectSources:
        options.insert(QStringLiteral("types"), QVariant::fromValue(request.sourceTypes));
        options.insert(QStringLiteral("multiple"), request.multipleSources);
        call << session << options;
        break;
      case Step::kStart:
        call << session << QString() << options;  // no parent window: Zeltrak's is not up yet
        break;
      case Step::kStarted:
      case Step::kFailed:
        return;
    }
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
      handshake.Fail(method.toStdString() + " failed: " + reply.errorMessage().toStdString());
      return;
    }
    if (!catcher.response && !catcher.closed) {
      QTimer::singleShot(request.step == Step::kStart ? kDialogTimeoutMs : kResponseTimeoutMs,
                         &loop, &QEventLoop::quit);
      loop.exec();
    }
    if (catcher.response) {
      handshake.Answer(*catcher.response);
    } else if (catcher.closed) {
      handshake.Fail("the portal closed the session during " + method.toStdString());
    } else {
      handshake.Fail(
          method.toStdString() + " had no answer within " +
          std::to_string((request.step == Step::kStart ? kDialogTimeoutMs : kResponseTimeoutMs) /
                         1000) +
          " s");
    }
  }

  QDBusConnection bus_;
  int serial_ = 0;
};

}  // namespace

PortalOffer ProbePortal() {
  PortalOffer offer;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    offer.reason = "no session bus";
    return offer;
  }
  QString error;
  const std::optional<std::uint32_t> version = InterfaceVersion(bus, kRemoteDesktop, error);
  if (!version || *version == 0) {
    offer.reason = "the session bus offers no RemoteDesktop portal" +
                   (error.isEmpty() ? std::string() : " (" + error.toStdString() + ")");
    return offer;
  }
  offer.remoteDesktopVersion = *version;
  offer.screenCast = InterfaceVersion(bus, kScreenCast, error).value_or(0) > 0;
  return offer;
}

PortalOpening OpenPortalDesktop(const PortalOffer& offer,
                                std::function<void(const std::string&)> onClosed) {
  PortalOpening opening;
  if (offer.remoteDesktopVersion == 0) {
    opening.error = offer.reason;
    return opening;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  const std::filesystem::path tokenFile =
      RestoreTokenPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const std::string saved = LoadRestoreToken(tokenFile);
  Handshake handshake(offer.remoteDesktopVersion, offer.screenCast, saved);
  Opener(bus).Run(handshake);
  if (handshake.Current() == Step::kFailed) {
    if (!handshake.SessionHandle().empty()) {
      bus.send(QDBusMessage::createMethodCall(kService,
                                              QString::fromStdString(handshake.SessionHandle()),
                                              kSession, QStringLiteral("Close")));
    }
    opening.error = handshake.Failure();
    return opening;
  }
  if (!handshake.NewToken().empty() && handshake.NewToken() != saved) {
    SaveRestoreToken(tokenFile, handshake.NewToken());
  }
  opening.desktop = MakePortalDesktop(
      std::make_unique<BusRemoteInput>(bus, QString::fromStdString(handshake.SessionHandle()),
                                       std::move(onClosed)),
      StreamLayout(handshake.Streams()));
  return opening;
}

}  // namespace zeltrak::input::portal

#include "BusPortal.moc"
