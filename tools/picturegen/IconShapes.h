// The icon generator's vocabulary: each shape draws itself into a painter whose coordinates run
// 0..32 across the icon, whatever the icon's pixel size. Icons.cpp combines them; nothing else uses
// them.
#pragma once

#include <QPainter>
#include <QRectF>

namespace IconShapes {

void Table(QPainter& p, QRectF box);          // a grid with a blue header row
void Database(QPainter& p, QRectF box);       // a stack of three discs (cylinder)
void Cog(QPainter& p, QPointF centre, double radius);
void Key(QPainter& p);                        // a golden key across the icon
void Tick(QPainter& p, QRectF box);           // a green check mark
void Arrow(QPainter& p, bool pointsLeft);     // a broad blue arrow
void House(QPainter& p);
void Wrench(QPainter& p);
void RoundSign(QPainter& p, QRectF box, QColor color);   // a shiny disc for a letter or symbol
void Letter(QPainter& p, QRectF box, const QString& text, QColor color);
void InfoMark(QPainter& p, QRectF box);       // a white "i" made of a dot and a stem

// Badges: a small disc in the lower right corner holding a sign.
enum class Badge { Add, Delete, Go, Refresh, Info };
void DrawBadge(QPainter& p, Badge badge, QRectF box);

}  // namespace IconShapes
