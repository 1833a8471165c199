// The date and the date-and-time fields of the windows: a whole date is
// typed as it is read ("29/11/2026", "29112026", "29/11/26 14:30"), any part
// of it can be edited as plain text, and the calendar pop-up picks a day.
// The typed text becomes the value when the field is left, on Enter and
// before stepping with the arrow keys; a text that is not a date is refused
// with a beep and a note beside the field, and the previous value stays.
#pragma once

#include <QDateTimeEdit>

namespace ui {

class DateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    // `withTime`: "dd/MM/yyyy HH:mm"; otherwise "dd/MM/yyyy".
    explicit DateTimeEdit(bool withTime, QWidget *parent = nullptr);

    bool withTime() const { return m_withTime; }
    // Reads the typed text now; false (and the old value kept) when it is
    // not a date.
    bool commitTypedText();
    // The calendar pop-up, as a click on the arrow shows it (also F4, Alt+Down).
    void showCalendar();

signals:
    // A typed text that was not a date; the field kept its value.
    void typedTextRefused(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString &input, int &pos) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_withTime;
    QDateTime m_beforeCalendar; // the value when the calendar last opened
};

} // namespace ui
