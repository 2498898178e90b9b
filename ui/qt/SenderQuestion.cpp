#include "ui/qt/SenderQuestion.h"

#include <QLabel>
#include <QPushButton>
#include <utility>

#include "window/SendersLayout.h"

namespace zeltrak::ui::qt {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPushButton* AnswerButton(std::string_view text, QWidget* parent) {
  auto* button = new QPushButton(Text(text), parent);
  // Typing elsewhere must never answer: no focus by Tab or click, not a default button.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

SenderQuestion::SenderQuestion(QWidget* parent,
                               std::function<void(window::SenderDecision)> answered)
    : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Sender question"));
  question_ = new QLabel(this);
  question_->setFocusPolicy(Qt::NoFocus);
  question_->setTextFormat(Qt::PlainText);  // a host name from the network is text, not markup
  question_->setWordWrap(true);
  more_ = new QLabel(this);
  more_->setTextFormat(Qt::PlainText);
  allow_ = AnswerButton(window::kAllowText, this);
  deny_ = AnswerButton(window::kDenyText, this);
  connect(allow_, &QPushButton::clicked, this,
          [answered] { answered(window::SenderDecision::kAllowed); });
  connect(deny_, &QPushButton::clicked, this,
          [answered] { answered(window::SenderDecision::kDenied); });
  hide();
}

void SenderQuestion::Show(const std::string& question, const std::string& more) {
  if (question.empty()) {
    hide();
    return;
  }
  question_->setText(QString::fromStdString(question));
  more_->setText(QString::fromStdString(more));
  // Shown without activating anything: the focus stays where the user has it.
  setAttribute(Qt::WA_ShowWithoutActivating);
  show();
  raise();
}

void SenderQuestion::Dock(int width, int height) {
  using namespace window;
  setGeometry(0, height - kQuestionHeight, width, kQuestionHeight);
  const int inner = width - 2 * kQuestionMargin;
  question_->setGeometry(kQuestionMargin, kQuestionMargin, inner, kQuestionTextHeight);
  const int buttonTop = kQuestionHeight - kQuestionMargin - kQuestionButtonHeight;
  allow_->setGeometry(kQuestionMargin, buttonTop, kQuestionButtonWidth, kQuestionButtonHeight);
  deny_->setGeometry(kQuestionMargin * 2 + kQuestionButtonWidth, buttonTop, kQuestionButtonWidth,
                     kQuestionButtonHeight);
  const int moreLeft = kQuestionMargin * 3 + kQuestionButtonWidth * 2;
  more_->setGeometry(moreLeft, buttonTop, width - moreLeft - kQuestionMargin,
                     kQuestionButtonHeight);
}

}  // namespace zeltrak::ui::qt
