// Dates typed into the date fields as a clerk types them: real key events
// on the widget, Tab in and out, and the value the field then holds.
#include "platform/ui/date_time_edit.h"
#include "platform/ui/testing/recorders.h"
#include "platform/ui/typed_date.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Fixed reference day for short dates. "2911" takes its year, 2026. For "80", 1980 lies 46 years
// back and 2080 more than 50 ahead, so 1980 is meant; for "75", 2075 is nearer than 1975.
const QDate kToday(2026, 12, 5);

// Without separators the number of digits decides the split: eight are day, month and full year,
// six have a short year, four have none, and seven are refused. With a time, "7" means 07:00 and
// "1430" means 14:30, while seconds are refused.
TEST(TypedDate, ReadsWhatWasTypedOrNothing)
{
    const struct {
        const char *typed;
        bool withTime;
        QDateTime expected; // invalid: refused
    } cases[] = {
        {"29/11/2026", false, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {"29112026", false, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {"29-11-2026", false, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {"29.11.26", false, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {"291126", false, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {"1/2/2026", false, QDateTime(QDate(2026, 2, 1), QTime(0, 0))},
        {"2911", false, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {" 29/11 ", false, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        // Two-digit years: the one within 50 years of today.
        {"01/01/80", false, QDateTime(QDate(1980, 1, 1), QTime(0, 0))},
        {"01/01/75", false, QDateTime(QDate(2075, 1, 1), QTime(0, 0))},
        {"29/02/2028", false, QDateTime(QDate(2028, 2, 29), QTime(0, 0))},
        {"29/02/2026", false, {}},
        {"31/04/2026", false, {}},
        {"00/11/2026", false, {}},
        {"29/13/2026", false, {}},
        {"2911202", false, {}},
        {"29/11/226", false, {}},
        {"", false, {}},
        {"29/11/2026 14:30", false, {}}, // a date field takes no time
        {"29/11/2026 14:30", true, QDateTime(QDate(2026, 11, 29), QTime(14, 30))},
        {"29112026 1430", true, QDateTime(QDate(2026, 11, 29), QTime(14, 30))},
        {"29/11/2026 7", true, QDateTime(QDate(2026, 11, 29), QTime(7, 0))},
        {"29/11/2026", true, QDateTime(QDate(2026, 11, 29), QTime(0, 0))},
        {"29/11/2026 24:00", true, {}},
        {"29/11/2026 12:60", true, {}},
        {"29/11/2026 12:30:15", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QDateTime> read =
            ui::parseTypedDateTime(QString::fromUtf8(c.typed), c.withTime, kToday);
        if (c.expected.isValid()) {
            // Stops the test before an empty optional is dereferenced in the next check.
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(*read, c.expected);
        } else {
            // The message is evaluated only when the check fails, which is when there is a value
            // to print.
            EXPECT_FALSE(read.has_value()) << read->toString(Qt::ISODate).toStdString();
        }
    }
}

// A window with a field before and after the date fields, as on the form.
struct DateWindow {
    // Declared first because the fields below take its address as their parent; as the parent it
    // also deletes them.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    ui::DateTimeEdit *date = new ui::DateTimeEdit(false, &window);
    ui::DateTimeEdit *dateTime = new ui::DateTimeEdit(true, &window);
    QLineEdit *after = new QLineEdit(&window);
    // Same day as kToday, so a short date typed into a field is completed as in the parser test.
    ui::testing::FixedClock clock{QDateTime(kToday, QTime(9, 0))};
    ui::testing::BeepRecorder beeps;

    // Tab order follows the order in which the fields were created: before, date, dateTime, after.
    // Both date fields start at 15/11/2026, a value no row of the typing table enters, so a
    // refused entry can be recognised by its return.
    DateWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{before, date, dateTime, after})
            layout->addWidget(w);
        date->setDate(QDate(2026, 11, 15));
        dateTime->setDateTime(QDateTime(QDate(2026, 11, 15), QTime(0, 0)));
        window.show();
        window.activateWindow();
        // Focus and Tab work only in an active window. This is an EXPECT because a constructor
        // cannot use the ASSERT macros, which return from the function.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Tab into `field` from the field before it, type, Tab out.
    void tabInTypeAndTabOut(QWidget *field, const QString &keys)
    {
        // The field must be date or dateTime. For dateTime the Tab starts in date, which is then
        // left with nothing typed and must not beep, since the beep count covers the whole window.
        QWidget *previous = field == date ? static_cast<QWidget *>(before) : date;
        previous->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), keys);
        // Leaving the field is what has the typed text read, so callers check the value only after
        // this Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
};

// What is typed after tabbing in replaces the whole old date. "0312" becomes 3 December 2026,
// "29/1" becomes 29 January, and "2a9b1c1d2026" loses its letters and reads as 29112026.
TEST(DateTimeEdit, TypedAfterTabGivesTheDateMeant)
{
    const struct {
        const char *name;
        bool withTime;
        const char *keys;
        // For a refused row this is the starting value set by DateWindow.
        QDateTime expected;
        bool refused;
    } cases[] = {
        {"whole date", false, "29/11/2026", QDateTime(QDate(2026, 11, 29), QTime(0, 0)), false},
        {"no separators", false, "29112026", QDateTime(QDate(2026, 11, 29), QTime(0, 0)), false},
        {"short year", false, "29/11/26", QDateTime(QDate(2026, 11, 29), QTime(0, 0)), false},
        {"day and month", false, "0312", QDateTime(QDate(2026, 12, 3), QTime(0, 0)), false},
        {"no such day", false, "31/02/2026", QDateTime(QDate(2026, 11, 15), QTime(0, 0)), true},
        {"unfinished", false, "29/1", QDateTime(QDate(2026, 1, 29), QTime(0, 0)), false},
        {"letters ignored", false, "2a9b1c1d2026", QDateTime(QDate(2026, 11, 29), QTime(0, 0)),
         false},
        {"date and time", true, "29/11/2026 14:30", QDateTime(QDate(2026, 11, 29), QTime(14, 30)),
         false},
        {"date and time, no separators", true, "29112026 0745",
         QDateTime(QDate(2026, 11, 29), QTime(7, 45)), false},
        {"date only in a date-time field", true, "29/11/2026",
         QDateTime(QDate(2026, 11, 29), QTime(0, 0)), false},
        {"no such hour", true, "29/11/2026 25:00", QDateTime(QDate(2026, 11, 15), QTime(0, 0)),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row resets both the starting value and the beep count.
        DateWindow w;
        ui::DateTimeEdit *field = c.withTime ? w.dateTime : w.date;
        w.tabInTypeAndTabOut(field, QString::fromUtf8(c.keys));
        EXPECT_EQ(field->dateTime(), c.expected);
        // The text must be rewritten in full from the value: "0312" ends up shown as "03/12/2026".
        EXPECT_EQ(field->text(), c.expected.toString(field->displayFormat())) << "shows its value";
        EXPECT_EQ(w.beeps.count(), c.refused ? 1 : 0);
    }
}

TEST(DateTimeEdit, EditingOnePartKeepsTheOthers)
{
    DateWindow w;
    // Entered as by a mouse click, so the text stays and can be edited in place, unlike after a
    // Tab.
    w.date->setFocus(Qt::MouseFocusReason);
    QLineEdit *text = w.date->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    // "15/11/2026": the cursor after the day, the day typed over.
    text->setCursorPosition(2);
    // The text goes from "15/11/2026" to "/11/2026" and then "29/11/2026". The field must leave
    // the half-edited text alone until Tab.
    QTest::keyClick(w.date, Qt::Key_Backspace);
    QTest::keyClick(w.date, Qt::Key_Backspace);
    QTest::keyClicks(w.date, QStringLiteral("29"));
    // The month: cursor after it, one digit replaced.
    QTest::keyClick(w.date, Qt::Key_Right);
    // Three steps right take the cursor from 2 to 5, just after the month. Backspace leaves
    // "29/1/2026" and the 0 makes it "29/10/2026".
    QTest::keyClick(w.date, Qt::Key_Right);
    QTest::keyClick(w.date, Qt::Key_Right);
    QTest::keyClick(w.date, Qt::Key_Backspace);
    QTest::keyClicks(w.date, QStringLiteral("0"));
    QTest::keyClick(w.date, Qt::Key_Tab);
    EXPECT_EQ(w.date->date(), QDate(2026, 10, 29));
    EXPECT_EQ(w.date->text(), QStringLiteral("29/10/2026"));
}

TEST(DateTimeEdit, EnterReadsTheTypedDateAndARefusalKeepsTheFocus)
{
    DateWindow w;
    w.date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.date, QStringLiteral("01122026"));
    QTest::keyClick(w.date, Qt::Key_Return);
    EXPECT_EQ(w.date->date(), QDate(2026, 12, 1));

    // Created after the accepted entry, so it counts the refusal alone. The beep recorder has run
    // since the window was made, so its count of 1 also shows that the first Enter was silent.
    QSignalSpy refused(w.date, &ui::DateTimeEdit::typedTextRefused);
    w.date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.date, QStringLiteral("32122026"));
    QTest::keyClick(w.date, Qt::Key_Return);
    // Day 32 is refused and the field goes back to the last accepted date, not to the 15/11/2026
    // it started with.
    EXPECT_EQ(w.date->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w.date->text(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(w.beeps.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w.date);
}

// The pop-up opened with the keyboard, a day clicked once: that day, the
// time kept; Esc in the pop-up changes nothing.
TEST(DateTimeEdit, ACalendarDayPickedWithOneClickIsTheValue)
{
    DateWindow w;
    // A time other than midnight, so that losing it when a day is picked would show.
    w.dateTime->setDateTime(QDateTime(QDate(2026, 11, 15), QTime(14, 30)));
    // Returns null when F4 brings up no visible calendar, so callers must check before using the
    // table.
    const auto openPopup = [&]() -> QTableView * {
        w.dateTime->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.dateTime, Qt::Key_F4);
        QCalendarWidget *calendar = w.dateTime->calendarWidget();
        if (!calendar || !calendar->isVisible())
            return nullptr;
        return calendar->findChild<QTableView *>();
    };
    QTableView *days = openPopup();
    ASSERT_NE(days, nullptr) << "F4 opens the calendar";
    QModelIndex third;
    // The grid also shows days of the neighbouring months, and December's 3 can stand near the
    // bottom. Searching only the top three rows finds November's. The break leaves just the inner
    // loop; the isValid test ends the outer one.
    for (int row = 0; row < 3 && !third.isValid(); ++row)
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            const QModelIndex index = days->model()->index(row, column);
            if (index.data().toString() == "3") {
                third = index;
                break;
            }
        }
    ASSERT_TRUE(third.isValid());
    // Item views take mouse events on their viewport, and visualRect gives its position in
    // viewport coordinates.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(third).center());
    EXPECT_EQ(w.dateTime->dateTime(), QDateTime(QDate(2026, 11, 3), QTime(14, 30)));
    EXPECT_FALSE(w.dateTime->calendarWidget()->isVisible());

    days = openPopup();
    ASSERT_NE(days, nullptr);
    // Left moves the marked day from 3 to 2 November; Esc must drop that move and keep the picked
    // date and time.
    QTest::keyClick(days, Qt::Key_Left);
    QTest::keyClick(days, Qt::Key_Escape);
    EXPECT_EQ(w.dateTime->dateTime(), QDateTime(QDate(2026, 11, 3), QTime(14, 30)));
}

} // namespace
