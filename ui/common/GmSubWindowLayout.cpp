/*
 * Reports the larger of the layout's own width hint and a recorded width, leaving the height
 * alone.
 */
#include "ui/common/GmSubWindowLayout.h"

#include <algorithm>

void GmSubWindowLayout::setKeptWidth(int width)
{
    keptWidth_ = width;
    // Drops the layout's cached sizes, so that the new width is taken up.
    invalidate();
}

QSize GmSubWindowLayout::sizeHint() const
{
    QSize hint = QVBoxLayout::sizeHint();
    // A kept width of 300 raises a hint of 250 to 300 and leaves 400 as it is; the unset -1 never
    // wins.
    hint.setWidth(std::max(hint.width(), keptWidth_));
    return hint;
}
