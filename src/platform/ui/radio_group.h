#pragma once

#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QRadioButton;

namespace ui {

// A framed group of radio buttons laid out in columns, with the index of the
// chosen item (-1 for none). OnChange runs whenever the index changes, by
// the user or by setItemIndex; OnClick when the user clicks an item. Both
// get the group as Sender. A user's change runs through the event dispatch;
// a change made in code runs OnChange directly, so its error reaches the
// code that made it.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, int columns,
               QWidget *parent = nullptr);

    int itemIndex() const { return m_index; }
    void setItemIndex(int index);
    int count() const;
    QRadioButton *button(int index) const;

    std::function<void(QObject *Sender)> OnChange;
    std::function<void(QObject *Sender)> OnClick;

private:
    void checkButton(int index);

    QButtonGroup *m_buttons;
    int m_index = -1;
    bool m_settingInCode = false;
};

} // namespace ui
