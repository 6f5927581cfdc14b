/*
 * Builds the About dialog from fixed pixel positions, with no layout, then lets its owner update
 * the parts that change. The constructor makes the picture, the link, the two texts and the
 * button, and loads the picture at scale 1. Later calls replace the version text, the translated
 * captions or the picture's resolution, leaving the positions as they are. The OK button closes
 * the window, while a plain Escape is swallowed before QDialog can act on it.
 */
#include "platform/qt/about_window.h"

#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "platform/qt/built_in_picture.h"
#include "platform/qt/fonts.h"
#include "ui/about_placement.h"
#include "ui/window_texts.h"

namespace horolune::qt {
namespace {

// With no layout to size it, the label must be fitted to its text here, after the font is set.
// PlainText keeps Qt from reading the text as markup.
QLabel* AutoSizedLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowStaysOnTopHint) {
  setWindowTitle(QString::fromUtf8(kAboutCaption));
  setFont(JapaneseUiFont(12));
  setFixedSize(kClientWidth, kClientHeight);
  // Above the always-on-top clock, which it is centred over.

  ImageIcon = new QLabel(this);
  ImageIcon->setGeometry(192, 8, 32, 32);
  // Needs ImageIcon to exist. FPictureScale starts at 0, so this first call cannot return early
  // and does load the picture.
  SetPictureScale(1.0);

  LabelLink = new LinkLabelWidget(QString::fromUtf8(kMakerWebAddress), JapaneseUiFont(14), this);
  LabelLink->move(8, 56);
  LabelTitile =
      AutoSizedLabel(this, QString::fromUtf8(kAboutTitleText), JapaneseUiFont(18, true), 8, 16);
  LabelVersion = AutoSizedLabel(this, QStringLiteral("Version 1.00"), JapaneseUiFont(14), 8, 40);

  ButtonOK = new QPushButton(QString::fromUtf8(kAboutOkCaption), this);
  ButtonOK->setGeometry(152, 80, 72, 25);
  ButtonOK->setAutoDefault(true);  // Enter presses it while it has the focus
  ButtonOK->setDefault(false);
  ButtonOK->setFocus();
  // Of the widgets made here only the button can take the focus, so Enter keeps pressing OK.
  for (QWidget* label : {static_cast<QWidget*>(LabelLink), static_cast<QWidget*>(LabelTitile),
                         static_cast<QWidget*>(LabelVersion), static_cast<QWidget*>(ImageIcon)}) {
    label->setFocusPolicy(Qt::NoFocus);
  }
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
}

// A ratio of 1.25 gives scale 2: a 64 x 64 pixmap marked as ratio 2, which still fills the 32 x 32
// label. The 1e-6 keeps a ratio a hair above 2 from rounding up to 3. An unchanged scale returns
// before the resource is read and decoded again.
void AboutWindow::SetPictureScale(double ratio) {
  // The picture is 32 x 32 pixel art: each pixel becomes a block of whole
  // pixels (the next whole scale), never a blur. At a fractional ratio Qt
  // reduces that to the label's size.
  const int scale = std::max(1, static_cast<int>(std::ceil(ratio - 1e-6)));
  if (scale == FPictureScale) return;
  FPictureScale = scale;
  const QImage picture = ReadBuiltInPicture(QStringLiteral(":/about.bmp"), BuiltInFormat::kBmp);
  QPixmap pixmap = QPixmap::fromImage(
      picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  pixmap.setDevicePixelRatio(scale);
  ImageIcon->setPixmap(pixmap);
}

void AboutWindow::SetVersionText(const QString& text) {
  LabelVersion->setText(text);
  LabelVersion->adjustSize();
}

// Translates from the constant captions, not from the text now shown, so it can be called again
// for each change of language.
void AboutWindow::SetLanguage(const Catalog& texts) {
  setWindowTitle(QString::fromUtf8(Translate(texts, kAboutCaption)));
  ButtonOK->setText(QString::fromUtf8(Translate(texts, kAboutOkCaption)));
  LabelLink->SetMenuTexts(QString::fromUtf8(Translate(texts, kLinkOpenCaption)),
                          QString::fromUtf8(Translate(texts, kLinkCopyCaption)));
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();  // not a cancel: the window stays open
    return;
  }
  QDialog::keyPressEvent(event);
}

void AboutWindow::ButtonOKClick() { close(); }

}  // namespace horolune::qt
