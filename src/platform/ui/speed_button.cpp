#include "speed_button.h"

#include "event_dispatch.h"

namespace ui {

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(this, &QToolButton::clicked, this, [this] {
        // A copy: the handler may rebind the button while it runs.
        const auto handler = OnClick;
        if (handler)
            runHandler([&] { handler(this); });
    });
}

} // namespace ui
