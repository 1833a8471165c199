// Small pictures of our own for the toolbar buttons of the printing windows,
// drawn at any size so that they stay sharp on every screen.
#pragma once

#include <QIcon>

namespace ui {
class SpeedButton;
}

enum class ToolbarGlyph { Preview, Print, Export, Send, Exit, SelectAll, Confirm };

QIcon toolbarGlyph(ToolbarGlyph glyph);

// Shows the glyph above the caption of a toolbar button, both small enough
// for the band's 26-pixel buttons.
void showToolbarGlyph(ui::SpeedButton *button, ToolbarGlyph glyph);
