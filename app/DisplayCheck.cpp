/*
 * Takes over Qt's message handler while the application object is being built. Messages of the
 * qt.qpa categories are held and the names of failed plugins collected from them; other messages
 * go on to the earlier handler. If Qt then reports that no platform plugin could start, the
 * collected names become one line and the process ends; otherwise the guard's destructor replays
 * what was held. The state is file-wide, because a Qt message handler is a plain function, so only
 * one guard may live at a time.
 */
#include "app/DisplayCheck.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace zeltrak::app {
namespace {

// Holds copies, since the pointers in Qt's message context need not outlive the handler's call.
struct HeldMessage {
  QtMsgType type;
  QString category;
  QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<std::string> failedPlatforms;
std::vector<HeldMessage> heldMessages;

// Qt names the plugin it could not load in quotes: ... platform plugin "xcb" in "" ...
void NoteFailedPlatform(const QString& text) {
  static const QString kMarker = QStringLiteral("Could not load the Qt platform plugin \"");
  const qsizetype start = text.indexOf(kMarker);
  if (start < 0) return;
  const qsizetype nameStart = start + kMarker.size();
  const qsizetype end = text.indexOf(QLatin1Char('"'), nameStart);
  // False both for a missing closing quote (end is -1) and for an empty name.
  if (end > nameStart)
    failedPlatforms.push_back(text.mid(nameStart, end - nameStart).toStdString());
}

void OnStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg && text.contains(QLatin1String("no Qt platform plugin could be"))) {
    const std::string line =
        NoDisplayText(failedPlatforms, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "zeltrak: %s\n", line.c_str());
    std::fflush(stderr);
    // Returning from a fatal message would let Qt abort. _Exit ends the process at once without
    // running destructors or flushing streams, hence the flush before it.
    std::_Exit(1);
  }
  const QString category = QString::fromLatin1(context.category ? context.category : "");
  if (category.startsWith(QLatin1String("qt.qpa"))) {
    // Said again only if the start goes on; otherwise the one line above says it all.
    NoteFailedPlatform(text);
    heldMessages.push_back(HeldMessage{type, category, text});
    return;
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

}  // namespace

std::string NoDisplayText(const std::vector<std::string>& platforms, const char* display,
                          const char* waylandDisplay) {
  std::string tried;
  for (const std::string& platform : platforms) {
    std::string what;
    if (platform == "xcb") {
      what = display != nullptr && *display != '\0'
                 ? std::string("no X server at DISPLAY=") + display
                 : std::string("no X server (DISPLAY is not set)");
    } else if (platform.rfind("wayland", 0) == 0) {
      what = waylandDisplay != nullptr && *waylandDisplay != '\0'
                 ? std::string("no Wayland compositor at WAYLAND_DISPLAY=") + waylandDisplay
                 : std::string("no Wayland compositor (WAYLAND_DISPLAY is not set)");
    } else {
      what = "the Qt platform \"" + platform + "\" could not start";
    }
    if (tried.find(what) != std::string::npos) continue;  // wayland-egl and wayland alike
    if (!tried.empty()) tried += ", ";
    tried += what;
  }
  if (tried.empty()) tried = "no display could be opened";
  return "cannot reach a display: " + tried +
         "; start Zeltrak inside a desktop session, or set DISPLAY or WAYLAND_DISPLAY";
}

DisplayStartGuard::DisplayStartGuard() {
  failedPlatforms.clear();
  heldMessages.clear();
  previousHandler = qInstallMessageHandler(OnStartMessage);
}

DisplayStartGuard::~DisplayStartGuard() {
  // Must come before the replay: with OnStartMessage still installed, each message would be
  // appended to the list being walked.
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : heldMessages) {
    const QByteArray category = message.category.toLatin1();
    const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
    qt_message_output(message.type, context, message.text);
  }
  heldMessages.clear();
}

}  // namespace zeltrak::app
