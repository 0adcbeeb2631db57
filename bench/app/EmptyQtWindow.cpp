// The empty Qt Widgets program that the start-up benchmark (Startup_bench.cpp) runs beside orvane:
// a QApplication and one empty main window, linked against Qt Widgets alone. With --menu-bar the
// window also has a menu bar with one menu, so that it lays out text (which loads the fonts)
// before it is shown, as every window of orvane does. Benchmark only.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(700, 480);
  if (argc > 1 && std::strcmp(argv[1], "--menu-bar") == 0) window.menuBar()->addMenu("File")->addAction("Quit");
  window.show();
  return app.exec();
}
