// The About window: a fixed 232 x 112 dialog with the program's name, its
// version, the maker's web address as a link label, the picture and an OK
// button. Esc does not close it (no button is the cancel button); Enter on
// the focused OK button, the close box and Alt+F4 do.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "lang/catalog.h"
#include "platform/qt/link_label_widget.h"

namespace horolune::qt {

class AboutWindow final : public QDialog {
 public:
  // owner: the clock window, which the window manager keeps it above.
  explicit AboutWindow(QWidget* owner);

  void SetVersionText(const QString& text);
  // The fixed texts (caption, OK, the link label's menu) in texts' language.
  void SetLanguage(const Catalog& texts);
  // The picture for a screen of this device pixel ratio.
  void SetPictureScale(double ratio);
  QString VersionText() const { return LabelVersion->text(); }

  QLabel* ImageIcon;
  LinkLabelWidget* LabelLink;
  QLabel* LabelTitile;
  QLabel* LabelVersion;
  QPushButton* ButtonOK;

  static constexpr int kClientWidth = 232;
  static constexpr int kClientHeight = 112;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ButtonOKClick();

  int FPictureScale = 0;
};

}  // namespace horolune::qt
