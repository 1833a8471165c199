#include "platform/ui/control_text_localizer.h"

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
