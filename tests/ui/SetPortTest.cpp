// Set Port moves the service to the port typed into the port entry, through the whole-number
// conversion; bind failures reach the error box, and another Set Port recovers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "tests/ui/WindowFixture.h"

namespace zeltrak::ui::qt::test {
namespace {

// The box when the port is taken (the model's default language is English).
QString PortInUse(int port) {
  return QStringLiteral(
             "Cannot listen on UDP port %1 of every address (0.0.0.0):\r\nCould not bind socket. "
             "Address and port are already in use.")
      .arg(port);
}

const std::vector<std::uint8_t> kProbe = {'/', 'p', 0, 0};

class SetPortTest : public WindowFixture {
 protected:
  void SetPortText(const QString& text) {
    w.portEntry->setText(text);
    QTest::mouseClick(w.setPort, Qt::LeftButton);
  }
  // The service listens on `listening` (a datagram there is logged) and on no other port
  // named in `released`.
  void ExpectListeningOnlyOn(int listening, std::initializer_list<int> released) {
    EXPECT_FALSE(UdpPortIsFree(listening));
    for (int other : released) EXPECT_TRUE(UdpPortIsFree(other)) << other;
    EXPECT_TRUE(SendAndWaitForLines(listening, kProbe, 4));
  }
};

struct AcceptedText {
  const char* name;
  std::function<QString(int)> text;
};

class SetPortAccepts : public SetPortTest, public ::testing::WithParamInterface<AcceptedText> {};

TEST_P(SetPortAccepts, MovesTheServiceToExactlyTheNewPort) {
  OpenFormOnFreePort();
  const int oldPort = port;
  const int newPort = FreeUdpPort();
  const QString typed = GetParam().text(newPort);

  SetPortText(typed);

  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(w.port->text(), QString::number(newPort));
  EXPECT_EQ(w.portEntry->text(), typed);  // never rewritten
  ExpectListeningOnlyOn(newPort, {oldPort});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SetPortAccepts,
    ::testing::Values(
        AcceptedText{"Decimal", [](int p) { return QString::number(p); }},
        AcceptedText{"LeadingBlanks", [](int p) { return QStringLiteral("  %1").arg(p); }},
        AcceptedText{"Plus", [](int p) { return QStringLiteral("+%1").arg(p); }},
        AcceptedText{"LeadingZeros", [](int p) { return QStringLiteral("00%1").arg(p); }},
        AcceptedText{"Dollar", [](int p) { return QStringLiteral("$%1").arg(p, 0, 16); }},
        AcceptedText{"ZeroX", [](int p) { return QStringLiteral("0x%1").arg(p, 0, 16); }}),
    [](const ::testing::TestParamInfo<AcceptedText>& param) { return param.param.name; });

TEST_F(SetPortTest, RefusedTextsAreNamedAndChangeNothing) {
  OpenFormOnFreePort();
  const QString portText = QString::number(port);
  for (const QString& typed :
       {QString(), QStringLiteral("   "), portText + QLatin1Char(' '), QStringLiteral("70 01"),
        QStringLiteral("Edit1"), QStringLiteral("-"), QStringLiteral("$"), QStringLiteral("-$1B59"),
        QStringLiteral("-1"), QStringLiteral("65536"), QStringLiteral("2147483647")}) {
    SCOPED_TRACE(typed.toStdString());
    boxes.clear();
    SetPortText(typed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(typed) || boxes[0].text.startsWith(u'"' + typed + u'"'))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral(" is not a port number: ")));
    EXPECT_EQ(w.port->text(), portText);
    EXPECT_TRUE(w.model->Listener().Active());
    EXPECT_EQ(w.model->Listener().BoundPort(), port);
  }
  ExpectListeningOnlyOn(port, {});
}

TEST_F(SetPortTest, PortZeroShowsThePortTheSystemChose) {
  OpenFormOnFreePort();
  SetPortText(QStringLiteral("0"));
  ASSERT_TRUE(boxes.empty());
  const int chosen = w.model->Listener().BoundPort();
  EXPECT_NE(chosen, 0);
  EXPECT_EQ(w.port->text(), QString::number(chosen));
  ExpectListeningOnlyOn(chosen, {port});
}

TEST_F(SetPortTest, SamePortRestartsTheService) {
  OpenFormOnFreePort();
  SetPortText(QString::number(port));
  EXPECT_TRUE(boxes.empty());
  ExpectListeningOnlyOn(port, {});
}

TEST_F(SetPortTest, PortInUseAtStartUpIsReportedAndSetPortRecovers) {
  PortBlocker busy(0);
  OpenForm(busy.Port());

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QCoreApplication::applicationName());
  EXPECT_EQ(boxes[0].text, PortInUse(busy.Port()));
  // Every step before the activation ran; the Port line shows no port that is not bound.
  EXPECT_EQ(w.port->text(), QStringLiteral("not bound"));
  EXPECT_EQ(w.portEntry->text(), QString::number(busy.Port()));
  EXPECT_EQ(w.bufferSize->text(), QStringLiteral("8192"));
  EXPECT_EQ(w.leftSource->currentIndex(), 5);
  EXPECT_FALSE(w.model->Listener().Active());

  const int freePort = FreeUdpPort();
  SetPortText(QString::number(freePort));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(w.port->text(), QString::number(freePort));
  ExpectListeningOnlyOn(freePort, {});
}

TEST_F(SetPortTest, PortInUseOnSetPortShowsNothingBoundAndReleasesTheOldPort) {
  OpenFormOnFreePort();
  const int oldPort = port;
  PortBlocker busy(0);

  SetPortText(QString::number(busy.Port()));

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, PortInUse(busy.Port()));
  EXPECT_EQ(w.port->text(), QStringLiteral("not bound"));
  EXPECT_FALSE(w.model->Listener().Active());
  EXPECT_TRUE(UdpPortIsFree(oldPort));

  const int freePort = FreeUdpPort();
  SetPortText(QString::number(freePort));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(w.port->text(), QString::number(freePort));
  ExpectListeningOnlyOn(freePort, {oldPort});
}

}  // namespace
}  // namespace zeltrak::ui::qt::test
