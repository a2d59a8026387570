#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quorlane {

// The forms' unit: 1440 twips to the inch, 15 to a device-independent pixel at 96 dpi.
inline constexpr int TwipsPerPixel = 15;

// Twips to device-independent pixels, rounded to the nearest pixel.
int TwipsToPixels(int twips);
QPoint TwipsPoint(int left, int top);
QSize TwipsSize(int width, int height);
QRect TwipsRect(int left, int top, int width, int height);

} // namespace quorlane
