/*
 * Keeps an index in step with a set of exclusive radio buttons, in both directions. A user's
 * choice arrives as signals of the button group and updates the index; setItemIndex stores the
 * index first and then moves the buttons, with a flag that silences those same signals. That way a
 * change made in code reports once, from setItemIndex itself.
 */
#include "radio_group.h"

#include "event_dispatch.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace ui {

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, int columns,
                       QWidget *parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    // Items sit close to the frame, as in a compact radio group.
    grid->setContentsMargins(8, 0, 8, 0);
    grid->setVerticalSpacing(0);
    // Rounded up, so items fill one column from top to bottom before the next: 5 items in 2
    // columns give (5 + 2 - 1) / 2 = 3 rows, and item 3 lands in row 0 of column 1.
    const int perColumn = (int(items.size()) + columns - 1) / std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        grid->addWidget(button, i % perColumn, i / perColumn);
    }
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Moving the choice toggles two buttons; only the one that becomes checked counts.
        if (!checked || id == m_index || m_settingInCode)
            return;
        m_index = id;
        if (OnChange)
            runHandler([this] { OnChange(this); });
    });
    // Clicking the item already chosen toggles nothing, so it reaches OnClick alone.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick)
            runHandler([this] { OnClick(this); });
    });
}

int RadioGroup::count() const
{
    return int(m_buttons->buttons().size());
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

void RadioGroup::setItemIndex(int index)
{
    // An index out of range clears the choice instead of failing.
    if (index < -1 || index >= count())
        index = -1;
    if (index == m_index)
        return;
    m_index = index;
    checkButton(index);
    if (OnChange)
        OnChange(this);
}

void RadioGroup::checkButton(int index)
{
    m_settingInCode = true;
    if (index < 0) {
        // An exclusive group never unchecks its last checked button itself.
        m_buttons->setExclusive(false);
        for (QAbstractButton *button : m_buttons->buttons())
            button->setChecked(false);
        m_buttons->setExclusive(true);
    } else {
        m_buttons->button(index)->setChecked(true);
    }
    m_settingInCode = false;
}

} // namespace ui
