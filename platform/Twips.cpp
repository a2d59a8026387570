#include "platform/Twips.h"

namespace quorlane {

int TwipsToPixels(int twips)
{
    // Round half away from zero, so that 7.5 pixels of a centred control become 8.
    const int half = TwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / TwipsPerPixel : -((-twips + half) / TwipsPerPixel);
}

QPoint TwipsPoint(int left, int top)
{
    return {TwipsToPixels(left), TwipsToPixels(top)};
}

QSize TwipsSize(int width, int height)
{
    return {TwipsToPixels(width), TwipsToPixels(height)};
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return {TwipsPoint(left, top), TwipsSize(width, height)};
}

} // namespace quorlane
