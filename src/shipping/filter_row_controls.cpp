/*
 * Gathers the value controls a filter row really has, so that callers can treat code, text and
 * date rows alike without null checks.
 */
#include "filter_row_controls.h"

#include "forms/num_edit.h"

#include <QDateTimeEdit>
#include <QLineEdit>

namespace shipping {

std::vector<QWidget *> FilterRowControls::values() const
{
    std::vector<QWidget *> widgets;
    for (QWidget *widget : {static_cast<QWidget *>(code), static_cast<QWidget *>(text),
                            static_cast<QWidget *>(from), static_cast<QWidget *>(to)})
        if (widget)
            widgets.push_back(widget);
    return widgets;
}

} // namespace shipping
