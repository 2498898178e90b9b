// Zeltrak: listens for OSC datagrams and turns them into cursor moves, clicks and key presses.

#include <QGuiApplication>
#include <clocale>
#include <memory>

#include "input/DesktopInput.h"
#include "input/recording/RecordingDesktop.h"
#include "locale/SystemRegionalSettings.h"
#include "ui/ErrorBox.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/zeltrak1.h"
#ifdef ZELTRAK_HAVE_X11
#include "input/x11/X11Desktop.h"
#endif

namespace {

// The real desktop when the program runs on X11; otherwise a recorder, so the program still
// runs (under the offscreen platform, for instance) and simply moves nothing.
std::unique_ptr<zeltrak::input::DesktopInput> OpenDesktop() {
#ifdef ZELTRAK_HAVE_X11
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto desktop = zeltrak::input::x11::OpenX11Desktop()) return desktop;
  }
#endif
  return std::make_unique<zeltrak::input::RecordingDesktop>();
}

}  // namespace

int main(int argc, char** argv) {
  zeltrak::ui::GuardedApplication app(argc, argv);
  // The classic style: group captions on the frame line and flat controls, as designed.
  QApplication::setStyle(QStringLiteral("Windows"));
  // Qt sets the C locale from the environment; make sure before reading regional settings.
  std::setlocale(LC_ALL, "");
  const zeltrak::osc::RegionalSettings settings = zeltrak::locale::SystemRegionalSettings();

  const std::unique_ptr<zeltrak::input::DesktopInput> desktop = OpenDesktop();
  zeltrak::ui::TUDPMainForm mainForm(*desktop, settings);
  zeltrak::ui::TForm1 form1;
  zeltrak::ui::TForm2 form2;
  mainForm.SetReferenceWindows(&form1, &form2);
  mainForm.show();
  return app.exec();
}
