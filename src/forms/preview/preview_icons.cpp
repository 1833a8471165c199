/*
 * Maps each preview button to its icon, taken from the application's style or from the toolbar
 * glyphs.
 */
#include "preview_icons.h"

#include "forms/toolbar_glyphs.h"

#include <QApplication>
#include <QStyle>

QIcon previewIcon(PreviewIcon icon)
{
    // Read on every call, so a new icon follows the style then in use.
    QStyle *style = QApplication::style();
    switch (icon) {
    case PreviewIcon::Close: return style->standardIcon(QStyle::SP_DialogCloseButton);
    case PreviewIcon::Print: return toolbarGlyph(ToolbarGlyph::Print);
    case PreviewIcon::First: return style->standardIcon(QStyle::SP_MediaSkipBackward);
    case PreviewIcon::Prior: return style->standardIcon(QStyle::SP_ArrowLeft);
    case PreviewIcon::Next: return style->standardIcon(QStyle::SP_ArrowRight);
    case PreviewIcon::Last: return style->standardIcon(QStyle::SP_MediaSkipForward);
    }
    // Reached only by a value outside the enumerators; gives a null icon.
    return {};
}
