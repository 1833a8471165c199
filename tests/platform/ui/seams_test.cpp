/*
 * Checks the wait cursor, the handler wrapper and the message functions through recorders instead
 * of the real screen. A recorder must be constructed before the calls it observes, and its scope
 * decides where errors go: while an ExceptionRecorder lives it receives them, and once it is gone
 * they become message boxes, which the MessageRecorder collects.
 */
#include "platform/ui/silent_abort.h"
#include "platform/ui/testing/recorders.h"

#include <QString>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

TEST(WaitCursor, RestoredOnEveryPath)
{
    ui::testing::CursorRecorder cursor;
    {
        ui::WaitCursor wait;
        EXPECT_EQ(cursor.depth(), 1);
    }
    EXPECT_EQ(cursor.depth(), 0);
    EXPECT_THROW(
        {
            ui::WaitCursor wait;
            throw std::runtime_error("ORA-00904: invalid identifier");
        },
        std::runtime_error);
    // Unwinding destroyed the second WaitCursor, so the depth is 0 again; pushes counts up only,
    // one for each of the two blocks, which gives 2.
    EXPECT_EQ(cursor.depth(), 0);
    EXPECT_EQ(cursor.pushes(), 2);
}

TEST(RunHandler, SilentAbortShowsNothingOtherErrorsReachTheHandler)
{
    ui::testing::MessageRecorder messages;
    {
        ui::testing::ExceptionRecorder errors;
        ui::runHandler([] { ui::abortSilently(); });
        ui::runHandler([] { throw std::runtime_error("ORA-01722: invalid number"); });
        ui::runHandler([] {});
        EXPECT_EQ(errors.messages(), QStringList{"ORA-01722: invalid number"});
    }
    // The recorded error opened no box as well, and the silent abort left a trace in neither
    // recorder.
    EXPECT_TRUE(messages.shown().empty());
    // Without an installed handler the error shows in an error box.
    ui::runHandler([] { throw std::runtime_error("ORA-00942: table or view does not exist"); });
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(messages.shown()[0].text, "ORA-00942: table or view does not exist");
}

TEST(MessageRecorder, RecordsBoxesAndAnswersQuestions)
{
    ui::testing::MessageRecorder messages;
    messages.answerNext(ui::MessageAnswer::No);
    EXPECT_FALSE(ui::askYesNo("Sobrescrever?", "", ui::MessageIcon::Warning));
    // With no queued answer a question gets its first button.
    EXPECT_TRUE(ui::askYesNo("Visualizar?"));
    ui::showWarning("Data inválida!!!", "Aviso");
    // Entries keep the order of the calls: the two questions are 0 and 1, the warning is 2.
    ASSERT_EQ(messages.shown().size(), 3u);
    EXPECT_EQ(messages.shown()[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(messages.shown()[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(messages.shown()[2].caption, "Aviso");
    EXPECT_EQ(messages.shown()[2].buttons, ui::MessageButtons::Ok);
}

} // namespace
