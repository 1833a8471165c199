// Glyphs of the preview window's buttons: the style's standard icons, and
// the printing windows' own printer (the standard set has none).
#pragma once

#include <QIcon>

enum class PreviewIcon { Close, Print, First, Prior, Next, Last };

QIcon previewIcon(PreviewIcon icon);
