// Small pictures of our own for the toolbar buttons of the printing windows,
// drawn at any size so that they stay sharp on every screen.
#pragma once

#include <QIcon>

enum class ToolbarGlyph { Preview, Print, Export, Send, Exit };

QIcon toolbarGlyph(ToolbarGlyph glyph);
