// What a key in the preview window's page field does.
#pragma once

#include <Qt>

enum class PreviewKeyAction {
    None,
    GoToTypedPage,
    PageUp,   // prior page at the top, else up by ten lines
    PageDown, // next page at the bottom, else down by ten lines
    FirstPage,
    LastPage,
    ScrollTop,
    ScrollBottom,
    LineUp,
    LineDown,
    LineLeft,
    LineRight,
};

// Home and End go to the first and last page only with exactly Ctrl held
// (the keypad flag aside); with any other modifiers they scroll.
PreviewKeyAction previewKeyAction(int key, Qt::KeyboardModifiers modifiers);
