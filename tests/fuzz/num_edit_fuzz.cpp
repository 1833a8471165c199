// The numeric edit under any key sequence. The first byte picks the decimals
// and the locale; every following byte is one key sent to the focused edit
// (offscreen platform). The whole input, as text, also goes to the value
// parser. After every key the text holds nothing the filter refuses, and the
// value is finite and read from the text.
#include "forms/num_edit.h"
#include "forms/num_edit_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct Key {
    int code;
    Qt::KeyboardModifiers modifiers;
    const char16_t *text;
};

// The keys a person can press on the edit, the ones it filters and the ones
// it leaves to the line edit (caret moves, selection, Delete).
const Key keys[] = {
    {Qt::Key_0, Qt::NoModifier, u"0"},
    {Qt::Key_1, Qt::NoModifier, u"1"},
    {Qt::Key_5, Qt::NoModifier, u"5"},
    {Qt::Key_9, Qt::NoModifier, u"9"},
    {Qt::Key_Minus, Qt::NoModifier, u"-"},
    {Qt::Key_Comma, Qt::NoModifier, u","},
    {Qt::Key_Period, Qt::NoModifier, u"."},
    {Qt::Key_Backspace, Qt::NoModifier, u"\b"},
    {Qt::Key_Delete, Qt::NoModifier, u""},
    {Qt::Key_Left, Qt::NoModifier, u""},
    {Qt::Key_Right, Qt::NoModifier, u""},
    {Qt::Key_Home, Qt::NoModifier, u""},
    {Qt::Key_End, Qt::NoModifier, u""},
    {Qt::Key_Left, Qt::ShiftModifier, u""},
    {Qt::Key_Right, Qt::ShiftModifier, u""},
    {Qt::Key_Home, Qt::ShiftModifier, u""},
    {Qt::Key_End, Qt::ShiftModifier, u""},
    {Qt::Key_A, Qt::ControlModifier, u"\x01"},
    {Qt::Key_C, Qt::ControlModifier, u"\x03"},
    {Qt::Key_V, Qt::ControlModifier, u"\x16"},
    {Qt::Key_X, Qt::ControlModifier, u"\x18"},
    {Qt::Key_Z, Qt::ControlModifier, u"\x1a"},
    {Qt::Key_A, Qt::NoModifier, u"a"},
    {Qt::Key_E, Qt::NoModifier, u"e"},
    {Qt::Key_Space, Qt::NoModifier, u" "},
    {Qt::Key_Plus, Qt::NoModifier, u"+"},
    {Qt::Key_Return, Qt::NoModifier, u"\r"},
    {Qt::Key_Escape, Qt::NoModifier, u"\x1b"},
    // Digits and signs of other scripts, typed with AltGr or an input method.
    {Qt::Key_unknown, Qt::NoModifier, u"\u0663"},
    {Qt::Key_unknown, Qt::NoModifier, u"\uff15"},
    {Qt::Key_unknown, Qt::NoModifier, u"\u2212"},
    {Qt::Key_unknown, Qt::GroupSwitchModifier, u"\u00b2"},
};
constexpr std::size_t keyCount = sizeof keys / sizeof keys[0];
// Beyond the table: focus moves away and back (the edit's exit and entry).
constexpr std::size_t focusCycle = keyCount;

class Fixture {
public:
    Fixture()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_num_edit";
        static char *argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        m_window = new QWidget;
        auto *layout = new QVBoxLayout(m_window);
        edit = new TNumEdit(m_window);
        other = new QLineEdit(m_window);
        layout->addWidget(edit);
        layout->addWidget(other);
        m_window->show();
        QApplication::setActiveWindow(m_window);
    }

    TNumEdit *edit;
    QLineEdit *other;

private:
    QApplication *m_app;
    QWidget *m_window;
};

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "num_edit: %s: \"%s\"\n", what, qPrintable(text));
    std::abort();
}

void checkValue(double value, const QString &text)
{
    if (!std::isfinite(value))
        fail("value not finite", text);
}

void checkEdit(const TNumEdit &edit)
{
    const QString text = edit.text();
    const QChar separator = numedit::decimalSeparator();
    for (const QChar c : text)
        if (!(c >= u'0' && c <= u'9') && c != u'-' && c != separator)
            fail("refused character in the text", text);
    const double value = edit.value();
    checkValue(value, text);
    if (value != numedit::parseValue(text))
        fail("value not read from the text", text);
    edit.displayText();
}

void press(TNumEdit *edit, const Key &key)
{
    const QString text = QString::fromUtf16(key.text);
    QKeyEvent down(QEvent::KeyPress, key.code, key.modifiers, text);
    QApplication::sendEvent(edit, &down);
    QKeyEvent up(QEvent::KeyRelease, key.code, key.modifiers, text);
    QApplication::sendEvent(edit, &up);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Fixture fixture;
    if (size == 0)
        return 0;

    const QString asText = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkValue(numedit::parseValue(asText, QChar(u',')), asText);
    checkValue(numedit::parseValue(asText, QChar(u'.')), asText);

    const std::uint8_t setup = data[0];
    QLocale::setDefault(setup & 0x80 ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                     : QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication::clipboard()->clear();
    TNumEdit *edit = fixture.edit;
    fixture.other->setFocus(Qt::TabFocusReason);
    edit->setShowSeparator(setup & 0x40);
    edit->setDecimals(setup & 0x07);
    edit->setValue(0);
    edit->setFocus(Qt::TabFocusReason);

    for (std::size_t i = 1; i < size; ++i) {
        const std::size_t choice = data[i] % (keyCount + 1);
        if (choice == focusCycle) {
            fixture.other->setFocus(Qt::TabFocusReason);
            edit->setFocus(Qt::TabFocusReason);
        } else {
            press(edit, keys[choice]);
        }
        checkEdit(*edit);
    }
    return 0;
}
