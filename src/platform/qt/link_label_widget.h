// The About window's link label on Qt: LinkLabelModel decides colours,
// underline and what a click opens; this widget draws and forwards.
#pragma once

#include <QMenu>
#include <QWidget>

#include "ui/link_label.h"

namespace horolune::qt {

class LinkLabelWidget final : public QWidget {
 public:
  // The label sizes itself to caption in font; the anchor colours are the
  // defaults (a Linux desktop has no such browser settings to read).
  LinkLabelWidget(const QString& caption, const QFont& font, QWidget* parent);

  const QString& Caption() const { return caption_; }
  // The context menu's two items' captions (open, copy).
  void SetMenuTexts(const QString& open, const QString& copy);
  QMenu& Menu() { return menu_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A left click or "開く(&O)".
  void OpenClick();
  void CopyClick();

  QString caption_;
  LinkLabelModel model_;
  QMenu menu_;
  QAction* open_;
  QAction* copy_;
  bool left_down_ = false;
};

}  // namespace horolune::qt
