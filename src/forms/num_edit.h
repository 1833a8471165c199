#pragma once

#include "platform/ui/key_preview.h"

#include <QLineEdit>

#include <functional>

// Single-line edit for codes, quantities and amounts. The number lives in
// the text; Value is always read from it. Focused, the edit shows the plain
// text the user types; unfocused it paints the value formatted, with
// thousands separators when ShowSeparator is on. Separators come from the
// default QLocale.
class TNumEdit : public QLineEdit, public ui::KeyDownObserver {
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double value() const;
    void setValue(double value);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);
    // Left, right (the default) or centred; applies focused and unfocused.
    void setAlignment(Qt::Alignment alignment);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

    // The text shown while the edit does not have the focus.
    QString displayText() const;

    // Window events of the control, each given the control as Sender and
    // run through the event dispatch: an error in a handler reaches the
    // application's exception handler and ends the handling of that event
    // (a key whose handler failed is dropped).
    // OnKeyDown sees every key (Key set to 0 stops the edit's own handling
    // of a key that types nothing); OnKeyPress sees typed characters before
    // the key filter (a null character drops the key); OnKeyUp sees every
    // key released.
    std::function<void(QObject *Sender)> OnEnter;
    std::function<void(QObject *Sender)> OnExit;
    std::function<void(QObject *Sender)> OnOutOfRange;
    std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QObject *Sender, QChar &Key)> OnKeyPress;
    std::function<void(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift)> OnKeyUp;

    void previewedKeyDown(QKeyEvent *event) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyKey(QChar key);
    bool fits(QChar key) const;
    void selectAllIfFocused();
    // Runs OnKeyDown or OnKeyUp; false when the key is done with (the
    // handler cleared it or failed).
    bool runKeyHandler(const std::function<void(QObject *, int &, Qt::KeyboardModifiers)> &handler,
                       QKeyEvent *event);

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_selectAllOnPress = false;
    // The control is its window's current control: entered and not exited.
    // Switching windows or opening a menu keeps it so.
    bool m_current = false;
};
