#pragma once

#include <QComboBox>
#include <QVariant>

#include <functional>

namespace ui {

// A drop-down list of the rows of a dataset: each item shows a row's list
// text and carries its key. Key values that no item carries leave the list
// without a choice.
//
// OnCloseUp runs every time the drop-down list closes, whether or not the
// choice changed, once the choice is made. OnSelect runs when the user
// changes the choice without opening the list (arrow keys, wheel, typing).
// Both get the list as Sender and run through the event dispatch.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    // The chosen item's key; invalid when there is no choice.
    QVariant keyValue() const { return currentData(); }
    // Chooses the item whose key equals `key` in value (1 and 1.0 alike), or
    // none when no item carries it.
    void setKeyValue(const QVariant &key);
    // From the opening of the drop-down list until its close-up has run.
    bool droppedDown() const { return m_droppedDown; }

    void showPopup() override;

    std::function<void(QObject *Sender)> OnCloseUp;
    std::function<void(QObject *Sender)> OnSelect;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeUp();

    bool m_droppedDown = false;
    QWidget *m_watchedPopup = nullptr;
};

} // namespace ui
