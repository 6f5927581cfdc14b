/*
 * Shows a caption as a one-line link and hands it to the desktop when it is opened. Enter and
 * leave events go to the model and force a repaint; each paint calls the model's Paint before
 * reading its underline and colour. A left click and the menu's open item meet in OpenClick, where
 * the model picks the link kind from the caption. That caption is at once the drawn text, the
 * target and what the copy item puts on the clipboard.
 */
#include "platform/qt/link_label_widget.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "ui/window_texts.h"

namespace horolune::qt {
namespace {

// Red sits in the lowest byte and blue in the third, so 0xFF0000 becomes QColor(0, 0, 255), pure
// blue; higher bits are dropped.
QColor ToQColor(LinkColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// The desktop's handler for web addresses and for mail (mailto:). Failures
// are not reported.
void OpenWithDesktop(const QString& link, LinkKind kind) {
  if (kind == LinkKind::kWeb) {
    QDesktopServices::openUrl(QUrl(link, QUrl::StrictMode));
    return;
  }
  // A bare address needs the scheme added to be a mail link; one already starting with "MAILTO:"
  // in any case stays as it is.
  const bool has_scheme = link.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
  QDesktopServices::openUrl(QUrl(has_scheme ? link : QStringLiteral("mailto:") + link));
}

}  // namespace

LinkLabelWidget::LinkLabelWidget(const QString& caption, const QFont& font, QWidget* parent)
    : QWidget(parent), caption_(caption), model_(TSettings{}), menu_(this) {
  setFont(font);
  setCursor(Qt::PointingHandCursor);
  const QFontMetrics metrics(font);
  resize(metrics.horizontalAdvance(caption_), metrics.height());

  open_ = menu_.addAction(QString::fromUtf8(kLinkOpenCaption));
  menu_.setDefaultAction(open_);  // drawn bold
  connect(open_, &QAction::triggered, this, [this] { OpenClick(); });
  copy_ = menu_.addAction(QString::fromUtf8(kLinkCopyCaption));
  connect(copy_, &QAction::triggered, this, [this] { CopyClick(); });
}

void LinkLabelWidget::SetMenuTexts(const QString& open, const QString& copy) {
  open_->setText(open);
  copy_->setText(copy);
}

void LinkLabelWidget::paintEvent(QPaintEvent*) {
  // Colour and underline are decided at every paint; the painter's font is a
  // copy, so setting them never asks for another paint.
  model_.Paint();
  QFont drawn = font();
  drawn.setUnderline(model_.Underlined());
  QPainter painter(this);
  painter.setFont(drawn);
  painter.setPen(ToQColor(model_.FontColor()));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

void LinkLabelWidget::enterEvent(QEnterEvent*) {
  model_.MouseEnter();
  repaint();
}

void LinkLabelWidget::leaveEvent(QEvent*) {
  model_.MouseLeave();
  repaint();
}

void LinkLabelWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) left_down_ = true;
  if (event->button() == Qt::RightButton) menu_.popup(QCursor::pos());
}

void LinkLabelWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A click counts only if its press began here; Qt sends the release here even when the pointer
  // has left, so letting go outside cancels it.
  if (event->button() != Qt::LeftButton || !left_down_) return;
  left_down_ = false;
  if (rect().contains(event->position().toPoint())) OpenClick();
}

void LinkLabelWidget::OpenClick() {
  const LinkKind kind = model_.Click(caption_.toStdString());
  // Only queues a paint, which runs once control is back in the event loop.
  update();
  OpenWithDesktop(caption_, kind);
}

void LinkLabelWidget::CopyClick() { QGuiApplication::clipboard()->setText(caption_); }

}  // namespace horolune::qt
