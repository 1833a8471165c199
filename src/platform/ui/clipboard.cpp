/*
 * Reads and writes clipboard text through a replaceable object, chosen again at each clipboard()
 * call.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {
namespace {

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
    QString text() const override { return QGuiApplication::clipboard()->text(); }
};

Clipboard *g_installed = nullptr;

} // namespace

Clipboard &clipboard()
{
    static SystemClipboard system;
    return g_installed ? *g_installed : system;
}

Clipboard *installClipboard(Clipboard *c)
{
    // Handing the returned pointer back to installClipboard() undoes the swap; nullptr means the
    // system one was in use.
    Clipboard *previous = g_installed;
    g_installed = c;
    return previous;
}

} // namespace ui
