// A Qt window for the end-to-end tests that receives typed text as a Qt application does: a
// text field that holds the keyboard focus and writes its whole text to a file after every
// change. Prints "READY" once it is shown. Ends after the given number of seconds.
// Usage: qt_text_client X Y WIDTH HEIGHT SECONDS TEXT-FILE

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: qt_text_client X Y WIDTH HEIGHT SECONDS TEXT-FILE\n");
    return 2;
  }
  QApplication app(argc, argv);
  QPlainTextEdit field;
  field.setWindowTitle(QStringLiteral("qt_text_client"));
  field.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  const QString path = QString::fromLocal8Bit(argv[6]);
  QObject::connect(&field, &QPlainTextEdit::textChanged, [&field, &path] {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(field.toPlainText().toUtf8());
  });
  field.show();
  field.activateWindow();
  field.setFocus();
  QTimer::singleShot(0, [] { std::printf("READY\n"); std::fflush(stdout); });
  QTimer::singleShot(std::atoi(argv[5]) * 1000, &app, &QApplication::quit);
  return QApplication::exec();
}
