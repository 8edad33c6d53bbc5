// The background of the frameless dialogs drawn as a card: a rounded panel with a coloured frame, the
// window cut to its outline.
#pragma once
#include <QColor>
#include <QLabel>
#include <QRectF>

namespace kf {

struct CardLook {
  QRectF card;  // the panel inside the window
  qreal radius;
  QColor frame;
  qreal frameWidth;
  QColor fill;
};

// Cuts the window to the card's outline (its corners show what lies beneath) and lays the card, drawn
// at the window's size, on a label named `name` that fills the window; call it before creating the
// other components so that the card lies under them. Returns the label.
QLabel* MakeCardBackground(QWidget* window, const char* name, const CardLook& look);
// Draws the card again on its label, and cuts the window again, after the window took another size;
// the card keeps its margins to the window's edges.
void ResizeCardBackground(QLabel* label, QWidget* window, CardLook look, QSize designSize);

}  // namespace kf
