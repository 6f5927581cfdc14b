// The memory baseline of the Linux bench: a bare Qt 6 frameless window of the
// clock's default size that draws nothing and runs no timer.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(QStringLiteral("bare Qt window"));
  window.resize(256, 80);
  window.move(600, 10);
  window.show();
  return QApplication::exec();
}
