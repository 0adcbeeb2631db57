// The picture generator's shared pieces: where pictures go and how each file kind is written.
// Used by the three drawing files of the generator only; nothing in the program links them.
// A masked bitmap is written as two plain BMP files or as one file with image and mask side by side.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace PictureGen {

// Fails loudly: the generator's only caller is a developer at a terminal.
void SaveBmp(const QImage& image, const QString& folder, const QString& name);
void SavePng(const QImage& image, const QString& folder, const QString& file);

// A 24-bit picture filled with one colour.
QImage Blank(int width, int height, QColor fill);
// A mask made from an alpha coverage image: black where covered (opaque), white where clear.
QImage MaskFromCoverage(const QImage& coverage);
// The editor's marker form: the image in the left half, its mask in the right half.
QImage SideBySide(const QImage& image, const QImage& mask);

void WriteTabStripPictures(const QString& folder);
void WriteGutterPictures(const QString& folder);
void WriteIcons(const QString& folder);
// A contact sheet of the pictures already in the folder, for a developer to look at.
void WritePreviewSheet(const QString& folder, const QString& sheetFile);

}  // namespace PictureGen
