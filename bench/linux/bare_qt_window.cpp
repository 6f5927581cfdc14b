// The baselines of the Linux bench: a bare Qt 6 frameless window of the
// clock's default size that draws nothing; with --tick it also runs a 50 ms
// timer that does nothing, the floor of any Qt clock ticking that often.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(QStringLiteral("bare Qt window"));
  window.resize(256, 80);
  window.move(600, 10);
  window.show();
  QTimer tick;
  if (argc > 1 && QString::fromUtf8(argv[1]) == QStringLiteral("--tick")) tick.start(50);
  return QApplication::exec();
}
