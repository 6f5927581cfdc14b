#include "platform/qt/hint_window.h"

#include <QPalette>

#include "platform/qt/fonts.h"

namespace horolune::qt {

HintWindow::HintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      label_(new QLabel(this)) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setWindowTitle(QStringLiteral("HintForm"));
  setFocusPolicy(Qt::NoFocus);
  // Window text on the window colour, as a plain label shows it.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Base));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
  setPalette(colours);
  setAutoFillBackground(true);
  label_->setFont(JapaneseUiFont(14));
  label_->setTextFormat(Qt::PlainText);
  label_->move(0, 0);
  // The text, and with it the font, comes with the first showing.
  resize(104, kHintHeight);
}

void HintWindow::SetText(const QString& text) {
  // Also the window's name, which nobody sees on screen (the window has no
  // title bar) but which tools reading windows, such as screen readers, do.
  setWindowTitle(text);
  label_->setText(text);
  label_->adjustSize();
  resize(label_->width(), kHintHeight);
}

}  // namespace horolune::qt
