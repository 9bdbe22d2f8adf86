/*
 * Turns a control colour into a QColor: plain colours are split from 0x00BBGGRR into red, green
 * and blue, and system colours are read from the palette.
 */
#include "controls/color.h"

#include <QPalette>

namespace olvex::controls {

QColor ColorToQColor(TColor colour, const QPalette &palette)
{
    // Only values with the whole top byte set are system colours; 0x000080FF gives red 0xFF, green
    // 0x80, blue 0.
    if ((colour & clSystemColor) != clSystemColor)
        return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    switch (colour) {
    case clWindow:
        return palette.color(QPalette::Active, QPalette::Base);
    case clHighlight:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case clBtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case clGrayText:
        // Grey text is the text colour of the disabled group.
        return palette.color(QPalette::Disabled, QPalette::Text);
    case clBtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    default: // clWindowText and the rest
        return palette.color(QPalette::Active, QPalette::Text);
    }
}

} // namespace olvex::controls
