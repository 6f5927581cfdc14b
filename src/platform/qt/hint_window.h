// The hover hint: a one-line label in a small always-on-top window that never
// takes the focus and has no taskbar entry (an override-redirect tooltip
// window on X11). It lets the pointer through: a pointer that jumps more than
// the hint's 6 pixels from one move to the next lands on it, and must still
// reach the clock beneath, which then moves the hint on.
#pragma once

#include <QLabel>
#include <QWidget>

namespace horolune::qt {

class HintWindow final : public QWidget {
 public:
  HintWindow();

  // The window takes the label's width; its height stays kHintHeight.
  void SetText(const QString& text);
  QString Text() const { return label_->text(); }

  static constexpr int kHintHeight = 15;

 private:
  QLabel* label_;
};

}  // namespace horolune::qt
