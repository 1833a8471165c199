/*
 * Drives a real TNumEdit in an active window with simulated keys, clicks and focus changes, and
 * checks its text, caret, focus, events and beeps. The fixture puts a plain line edit behind it,
 * so that there is somewhere to leave to and to come back from. Many tests call prepare() first,
 * which focuses the edit before it sets the text, and then send the key under test. Recorders
 * stand in for the beep and for the exception handler, so a refusal or an error can be counted.
 */
#include "forms/num_edit.h"
#include "platform/ui/testing/recorders.h"
#include "qt_printers.h"
#include "widget_fixture.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Caret positions start at 0, so -1 cannot be mistaken for one.
constexpr int kWholeText = -1;

// The locale is declared before the window, so it is in place when the widgets are made and still
// there when they are destroyed. The window owns both edits as their parent; the pointers here
// only refer to them.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        // Made before the line edit, because Qt's default tab order follows the order of creation:
        // Tab in the edit goes to next, and Shift+Tab in next comes back.
        edit = new TNumEdit(&window);
        edit->setObjectName("nEdit1");
        next = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(next);
        // Counts the exits that were let through. A test that binds its own OnExit loses this
        // count.
        edit->OnExit = [this](QObject *) { ++exits; };
        // Keyboard focus is only given inside an active window, so the tests cannot start before
        // this holds.
        ASSERT_TRUE(showActive(&window));
    }

    // Focuses the edit, then puts `text` in it with the caret at `caret`
    // (kWholeText selects everything).
    void prepare(int decimals, const QString &text, int caret)
    {
        // The focus has to come first: entering the edit rewrites its text and selects it all,
        // which would spoil a text and caret set earlier.
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->setDecimals(decimals);
        edit->setText(text);
        if (caret == kWholeText)
            edit->selectAll();
        else
            edit->setCursorPosition(caret);
        // From here on only the beeps of the key under test are counted.
        beeps.reset();
    }

    BrazilianLocale locale;
    ui::testing::BeepRecorder beeps;
    QWidget window;
    TNumEdit *edit = nullptr;
    QLineEdit *next = nullptr;
    int exits = 0;
};

struct Key {
    Qt::Key code;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST_F(NumEditTest, KeyFilterOnTypedKeys)
{
    struct Case {
        const char *name;
        int decimals;
        QString text;
        int caret;
        Key key;
        QString expectedText;
        int expectedCaret;
        bool beep;
    };
    // With two decimals, a 5 typed at position 4 of "12,34" first drops the 4 and then goes in
    // behind the 3, which gives "12,35". A comma typed behind the 1 of "12345" would give
    // "1,2345", cut to "1,23". The caret is part of each expectation: when a minus is added or
    // removed before it, it moves by one and so stays beside the same digit.
    const Case cases[] = {
        {"digit appends", 2, "12", 2, {Qt::Key_3}, "123", 3, false},
        {"letter refused", 2, "12", 2, {Qt::Key_A}, "12", 2, true},
        {"space refused", 2, "12", 2, {Qt::Key_Space}, "12", 2, true},
        {"Enter refused without a form rule", 2, "12", 2, {Qt::Key_Return}, "12", 2, true},
        {"select-all refused", 2, "12", 2, {Qt::Key_A, Qt::ControlModifier}, "12", 2, true},
        {"full stop becomes the comma", 2, "12", 2, {Qt::Key_Period}, "12,", 3, false},
        {"comma refused without decimals", 0, "12", 2, {Qt::Key_Comma}, "12", 2, true},
        {"full stop refused without decimals", 0, "12", 2, {Qt::Key_Period}, "12", 2, true},
        // A full decimal part: the last digit goes first, then the 5 is typed.
        {"typing pushes the last decimal out", 2, "12,34", 4, {Qt::Key_5}, "12,35", 5, false},
        {"typing right behind the comma", 2, "12,34", 3, {Qt::Key_9}, "12,93", 4, false},
        {"no room at the end", 2, "12,34", 5, {Qt::Key_5}, "12,34", 5, true},
        {"Backspace at the end", 2, "12,34", 5, {Qt::Key_Backspace}, "12,3", 4, false},
        // Backspace adds nothing, so it removes one digit only.
        {"Backspace inside a full decimal part",
         2,
         "12,34",
         4,
         {Qt::Key_Backspace},
         "12,4",
         3,
         false},
        {"copy leaves the text alone",
         2,
         "12,34",
         4,
         {Qt::Key_C, Qt::ControlModifier},
         "12,34",
         4,
         false},
        {"second comma jumps behind the first", 2, "12,34", 1, {Qt::Key_Comma}, "12,34", 3, false},
        {"comma cuts to the decimals", 2, "12345", 1, {Qt::Key_Comma}, "1,23", 2, false},
        {"comma with room to spare", 2, "12345", 3, {Qt::Key_Comma}, "123,45", 4, false},
        {"minus toggles to negative", 2, "5", 1, {Qt::Key_Minus}, "-5", 2, false},
        {"minus toggles back", 2, "-5", 2, {Qt::Key_Minus}, "5", 1, false},
        {"minus at the front of a negative", 2, "-5", 0, {Qt::Key_Minus}, "5", 0, false},
        {"minus on zero does nothing", 2, "0,00", 2, {Qt::Key_Minus}, "0,00", 2, false},
        {"digit in front of the minus", 2, "-5", 0, {Qt::Key_7}, "-5", 0, true},
        {"whole text selected: minus replaces it",
         2,
         "12,34",
         kWholeText,
         {Qt::Key_Minus},
         "-",
         1,
         false},
        {"whole text selected: comma replaces it",
         2,
         "12,34",
         kWholeText,
         {Qt::Key_Comma},
         ",",
         1,
         false},
        {"whole text selected: digit replaces it",
         2,
         "12,34",
         kWholeText,
         {Qt::Key_7},
         "7",
         1,
         false},
    };
    // All cases share one edit, so prepare() sets decimals, text and caret anew each time and
    // nothing carries over from the case before.
    for (const Case &c : cases) {
        prepare(c.decimals, c.text, c.caret);
        QTest::keyClick(edit, c.key.code, c.key.modifiers);
        EXPECT_EQ(edit->text(), c.expectedText) << c.name;
        EXPECT_EQ(edit->cursorPosition(), c.expectedCaret) << c.name;
        // A refused key beeps exactly once and an accepted one not at all.
        EXPECT_EQ(beeps.count(), c.beep ? 1 : 0) << c.name;
    }
}

TEST_F(NumEditTest, TypingStopsWhenTheVisibleWidthIsFull)
{
    // Narrow enough that twenty digits cannot fit. How many do fit depends on the font, so the
    // test only asks for more than none and fewer than all.
    edit->setFixedWidth(40);
    prepare(0, "", 0);
    QTest::keyClicks(edit, "12345678901234567890");
    EXPECT_GT(edit->text().size(), 0);
    EXPECT_LT(edit->text().size(), 20);
    // The digits that got in must be the first ones typed, in order: a full edit ignores further
    // keys instead of pushing earlier digits out.
    EXPECT_TRUE(QString("12345678901234567890").startsWith(edit->text()));
    // Unlike a key the filter refuses, a digit that no longer fits is dropped silently.
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NumEditTest, LoneMinusReadsAsZero)
{
    // Minus on a partly selected or unselected text toggles the sign; only with the whole text
    // selected does it leave a lone "-".
    prepare(2, "12,34", kWholeText);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), "-");
    EXPECT_EQ(edit->value(), 0);
}

TEST_F(NumEditTest, OnKeyPressRunsBeforeTheFilter)
{
    // The key comes by reference, so the handler can swap it. The filter would refuse an x with a
    // beep; the 7 in the text and the silence show that it saw the changed key.
    edit->OnKeyPress = [](QObject *, QChar &key) {
        if (key == u'x')
            key = u'7';
    };
    prepare(2, "1", 1);
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), "17");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(NumEditTest, FocusEntryNormalisesAndSelectsAll)
{
    edit->setText("1234,5");
    EXPECT_EQ(edit->displayText(), "1.234,50");
    // Puts the focus elsewhere first, so that the Tab below is a real entry. With two widgets in
    // the window, Tab from the second wraps round to the edit.
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    // The text being edited has its decimals padded but no grouping; the grouped form belongs to
    // displayText().
    EXPECT_EQ(edit->text(), "1234,50");
    EXPECT_EQ(edit->selectedText(), "1234,50");
}

TEST_F(NumEditTest, ClickIntoTheEditSelectsAll)
{
    edit->setValue(42);
    next->setFocus();
    // The click both gives the focus and would place a caret. The selection made on entry has to
    // survive that.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "42,00");
    // A second click, the focus already there, only places the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, ValueAndDecimalsRewriteTheText)
{
    edit->setDecimals(0);
    edit->setValue(12);
    EXPECT_EQ(edit->text(), "12");
    // Changing the decimals rewrites the text already there, so "12" becomes "12,00" without a new
    // value being set.
    edit->setDecimals(2);
    EXPECT_EQ(edit->text(), "12,00");
    // Rounded to the two decimals set above: -1234.567 is written as -1234,57.
    edit->setValue(-1234.567);
    EXPECT_EQ(edit->text(), "-1234,57");
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->displayText(), "-1234,57");
    // Its own name as text reads as no value.
    edit->setText("nEdit1");
    EXPECT_EQ(edit->value(), 0);
}

TEST_F(NumEditTest, RangeCheckOnExit)
{
    struct Case {
        const char *name;
        double min, max;
        QString text;
        bool leaves;
    };
    // The last row is the telling one: 7 is above the minimum of 5, yet it may not leave, because
    // the maximum of 0 counts as soon as one bound is not zero.
    const Case cases[] = {
        {"above max", 1, 10, "11", false},       {"at max", 1, 10, "10", true},
        {"no bounds", 0, 0, "-99", true},        {"only max, negative", 0, 10, "-1", false},
        {"min 5 max 0, at 5", 5, 0, "5", false}, {"min 5 max 0, at 7", 5, 0, "7", false},
    };
    for (const Case &c : cases) {
        edit->setMinValue(c.min);
        edit->setMaxValue(c.max);
        prepare(0, c.text, 0);
        // Clears the exit counted for an earlier case that was let through.
        exits = 0;
        QTest::keyClick(edit, Qt::Key_Tab);
        // Focus, exit count and beep must agree: a refused exit keeps the focus, does not fire
        // OnExit and beeps once.
        EXPECT_EQ(next->hasFocus(), c.leaves) << c.name;
        EXPECT_EQ(edit->hasFocus(), !c.leaves) << c.name;
        EXPECT_EQ(exits, c.leaves ? 1 : 0) << c.name;
        EXPECT_EQ(beeps.count(), c.leaves ? 0 : 1) << c.name;
        if (!c.leaves) {
            // The text stays as typed, all of it selected.
            EXPECT_EQ(edit->selectedText(), c.text) << c.name;
        }
    }
}

TEST_F(NumEditTest, OutOfRangeHandlerReplacesTheBeep)
{
    int outOfRange = 0;
    edit->OnOutOfRange = [&](QObject *sender) {
        EXPECT_EQ(sender, edit);
        ++outOfRange;
    };
    edit->setMinValue(1);
    edit->setMaxValue(10);
    prepare(0, "11", 0);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(outOfRange, 1);
    // A bound OnOutOfRange takes over the beep only. The focus still stays and OnExit still does
    // not fire.
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(exits, 0);
}

TEST_F(NumEditTest, NeighbourNumEditIsNotCheckedWhileTheFocusComesBack)
{
    // The second edit would refuse its own exit; it never really got the
    // focus, so it must not beep or grab it.
    auto *second = new TNumEdit(&window);
    window.layout()->addWidget(second);
    // The second edit is made last and would come after the line edit; this makes it the one that
    // Tab reaches from the first.
    QWidget::setTabOrder(edit, second);
    second->setMinValue(1);
    second->setMaxValue(2);
    int secondEnters = 0;
    second->OnEnter = [&](QObject *) { ++secondEnters; };
    edit->setMinValue(1);
    edit->setMaxValue(10);
    prepare(0, "11", 0);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    // One beep, from the first edit. A second would mean that the neighbour had checked its own
    // empty text against 1..2 while handing the focus back.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(secondEnters, 0);
}

TEST_F(NumEditTest, HandlerErrorsReachTheExceptionHandlerAndEndTheEvent)
{
    // A lost connection while a handler reads the database, say.
    const auto fail = [] { throw std::runtime_error("ORA-03114: not connected to ORACLE"); };
    // bind installs the failing handler and act sets it off. They are apart so that the handler is
    // in place only after prepare() has moved the focus and set the text.
    struct Case {
        const char *name;
        std::function<void()> bind;
        std::function<void()> act;
        QString expectedText; // the text afterwards
        bool focusInEdit;
    };
    const Case cases[] = {
        {"OnEnter", [&] { edit->OnEnter = [&](QObject *) { fail(); }; },
         [&] {
             // prepare() has left the focus in the edit, so it must go away before Shift+Tab can
             // make an entry.
             next->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
         },
         "12", true},
        {"OnExit", [&] { edit->OnExit = [&](QObject *) { fail(); }; },
         [&] { QTest::keyClick(edit, Qt::Key_Tab); }, "12", false},
        {"OnOutOfRange",
         [&] {
             // The limits are set here and not in the shared setup, where they would hold up the
             // exit in the OnExit case too.
             edit->setMinValue(1);
             edit->setMaxValue(10);
             edit->OnOutOfRange = [&](QObject *) { fail(); };
         },
         [&] {
             edit->setValue(11);
             QTest::keyClick(edit, Qt::Key_Tab);
         },
         "11", true},
        {"OnKeyDown drops the key",
         [&] { edit->OnKeyDown = [&](QObject *, int &, Qt::KeyboardModifiers) { fail(); }; },
         [&] { QTest::keyClick(edit, Qt::Key_3); }, "12", true},
        {"OnKeyPress drops the key",
         [&] { edit->OnKeyPress = [&](QObject *, QChar &) { fail(); }; },
         [&] { QTest::keyClick(edit, Qt::Key_3); }, "12", true},
        {"OnKeyUp",
         [&] { edit->OnKeyUp = [&](QObject *, int &, Qt::KeyboardModifiers) { fail(); }; },
         [&] { QTest::keyClick(edit, Qt::Key_3); }, "123", true},
    };
    for (const Case &c : cases) {
        // Clears what the previous case bound, before prepare() moves the focus: a leftover
        // OnEnter, say, would throw during the setup.
        edit->OnEnter = nullptr;
        edit->OnExit = nullptr;
        edit->OnOutOfRange = nullptr;
        edit->OnKeyDown = nullptr;
        edit->OnKeyPress = nullptr;
        edit->OnKeyUp = nullptr;
        edit->setMinValue(0);
        edit->setMaxValue(0);
        // With the caret at the end a typed 3 would give "123". The key cases rely on that: the
        // text stays "12" when OnKeyDown or OnKeyPress fails, but is "123" for OnKeyUp, as the
        // digit went in before the key was released.
        prepare(0, "12", 2);
        // Made anew for each case, so its list starts empty and must end with exactly one message.
        ui::testing::ExceptionRecorder errors;
        c.bind();
        // Qt does not support exceptions passing through its event handling, so the edit has to
        // catch them itself.
        EXPECT_NO_THROW(c.act()) << c.name;
        EXPECT_EQ(errors.messages(), QStringList{"ORA-03114: not connected to ORACLE"}) << c.name;
        EXPECT_EQ(edit->text(), c.expectedText) << c.name;
        EXPECT_EQ(edit->hasFocus(), c.focusInEdit) << c.name;
    }
}

TEST_F(NumEditTest, ComingBackToTheWindowIsNoEntryOrExit)
{
    int enters = 0;
    edit->OnEnter = [&](QObject *) { ++enters; };
    prepare(2, "", 0);
    // Drops the entry made by prepare(), so that only the Shift+Tab below is counted.
    enters = 0;
    next->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, "12,3");
    // Leaving for the line edit above was a real exit and is not part of what is checked next.
    exits = 0;

    // Activating another window takes the focus from the edit and activating the first gives it
    // back. Both send focus events, which the edit must tell from a move between controls.
    QWidget other;
    ASSERT_TRUE(showActive(&other));
    ASSERT_TRUE(showActive(&window));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    // The entry is not normalised to 12,30 nor selected: the next digit
    // goes on where the user stopped.
    QTest::keyClick(edit, Qt::Key_4);
    EXPECT_EQ(edit->text(), "12,34");

    // The counter still works after the detour: a real exit is counted, and so is the entry that
    // follows.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(exits, 1);
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(enters, 2) << "a real entry after the exit";
}

} // namespace
