// orvane_picturegen OUTPUT-FOLDER [SHEET.png]: draws every bundle picture of the program into the
// folder (the repository's resources/) and, when asked, a contact sheet of them. Run by hand when a
// picture's design changes.
#include "PictureGen.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: orvane_picturegen OUTPUT-FOLDER [SHEET.png]\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // icons with letters need the font database
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  PictureGen::WriteTabStripPictures(folder);
  PictureGen::WriteGutterPictures(folder);
  PictureGen::WriteIcons(folder);
  if (argc == 3) PictureGen::WritePreviewSheet(folder, QString::fromLocal8Bit(argv[2]));
  return 0;
}
