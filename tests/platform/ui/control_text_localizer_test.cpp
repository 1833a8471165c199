/*
 * Checks the localizer twice over: by asking it for texts directly, then through what widgets show
 * once it is installed with ui::setControlTextLocalizer. A lookup gives a loaded text only after
 * setActive(true) and otherwise returns the fallback passed in. The installed pointer is state
 * shared by the widgets, so a guard object sets and clears it around each widget check.
 */
#include "platform/ui/control_text_localizer.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/user_messages.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStandardItemModel>

#include <gtest/gtest.h>

TEST(ControlTextLocalizer, SelectsLanguagesInFileOrderAndClampsTheIndex)
{
    ControlTextLocalizer localizer;
    localizer.loadFromText("; control texts\n[Português]\nToday=Hoje\n\n[Español]\nToday=Hoy\n"
                           "Clear=Borrar\n");
    EXPECT_EQ(localizer.languages(), QStringList({"Português", "Español"}));
    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.text("Today", "Today"), "Today") << "inactive until activated";
    localizer.setActive(true);
    EXPECT_EQ(localizer.text("Today", "Today"), "Hoy");
    EXPECT_EQ(localizer.text("Missing", "Fallback"), "Fallback");
    // With two languages the highest index is 1, so 7 is brought down to it.
    localizer.setLanguageIndex(7);
    EXPECT_EQ(localizer.languageIndex(), 1);

    ControlTextLocalizer single;
    single.loadFromText("[Português]\nToday=Hoje\n");
    single.setLanguageIndex(1);
    single.setActive(true);
    EXPECT_EQ(single.text("Today", "Today"), "Hoje") << "index 1 clamps to the only language";
}

TEST(ControlTextLocalizer, AMissingFileIsNotAnError)
{
    ControlTextLocalizer localizer;
    EXPECT_FALSE(localizer.loadFromFile("/nonexistent/traducaodevexpress.ini"));
    EXPECT_TRUE(localizer.languages().isEmpty());
}

namespace {

// Installs a localizer for the test's duration.
struct InstalledLocalizer {
    ControlTextLocalizer localizer;
    explicit InstalledLocalizer(const QString &text)
    {
        localizer.loadFromText(text);
        localizer.setActive(true);
        ui::setControlTextLocalizer(&localizer);
    }
    // Runs before the localizer member is destroyed, so the installed pointer does not outlive it.
    ~InstalledLocalizer() { ui::setControlTextLocalizer(nullptr); }
};

// The fixed size makes two grabs comparable pixel by pixel.
QImage paintedGrid(QStandardItemModel &model)
{
    ui::DataGrid grid;
    grid.setModel(&model);
    grid.resize(300, 150);
    return grid.grab().toImage();
}

} // namespace

TEST(ControlTextLocalizer, TheGridShowsItsNoDataTextOnlyWhenTheFileNamesIt)
{
    QStandardItemModel empty(0, 2);
    QStandardItemModel filled(1, 2);
    // Both reference images are taken before a localizer is installed.
    const QImage emptyPlain = paintedGrid(empty);
    const QImage filledPlain = paintedGrid(filled);
    {
        InstalledLocalizer installed("[Português]\nOther=Outro\n");
        EXPECT_EQ(paintedGrid(empty), emptyPlain) << "no text named: nothing drawn";
    }
    InstalledLocalizer installed("[Português]\nGridNoDataText=<Nenhum registro>\n");
    EXPECT_NE(paintedGrid(empty), emptyPlain);
    EXPECT_EQ(paintedGrid(filled), filledPlain);
}

TEST(ControlTextLocalizer, MessageBoxButtonsReadTheTextsTheFileNames)
{
    InstalledLocalizer installed("[Português]\nDialogYes=&Confirmar\n");
    QStringList buttons;
    // Must exist before askYesNo, which waits for the box to be answered. The button texts are
    // read before the click that closes it.
    ui::testing::NextModal answer([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        buttons << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(ui::askYesNo("Continuar?"));
    // The file names no text for No, so that button keeps "&Não".
    EXPECT_EQ(buttons, (QStringList{"&Confirmar", "&Não"}));
}
