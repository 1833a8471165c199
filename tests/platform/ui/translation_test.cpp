/*
 * Writes small JSON tables to a temporary folder and checks how a WindowTranslation puts their
 * texts on a window and its children. An item gives an object name, a property and three texts in
 * the order Portuguese, Spanish, English; an empty component means the window itself. An added
 * table overrides the base table, and a language change on the linked dispatcher rewrites the
 * texts. A table that is absent, malformed or short of a text makes the constructor throw.
 */
#include "platform/ui/language_dispatcher.h"
#include "platform/ui/window_translation.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

QString writeTable(const QTemporaryDir &dir, const QString &name, const QByteArray &json)
{
    const QString path = dir.filePath(name);
    // The local QFile closes on return, which flushes the content before the caller passes the
    // path on.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
    return path;
}

TEST(WindowTranslation, PutsTextsOnComponentsByNameAndDerivedTablesWin)
{
    QTemporaryDir dir;
    // The item for "Missing" matches no object in the window and must be passed over without an
    // error.
    const QString base = writeTable(dir, "base.json", R"({"items": [
        {"component": "", "property": "Caption", "texts": ["Relatorio", "Reporte", "Report"]},
        {"component": "B_Sair", "property": "Caption", "texts": ["&Sair", "&Salir", "E&xit"]},
        {"component": "B_Sair", "property": "Hint", "texts": ["Fechar", "Cerrar", "Close"]},
        {"component": "Label1", "property": "Caption", "texts": ["Empresa", "Empresa", "Company"]},
        {"component": "Missing", "property": "Caption", "texts": ["a", "b", "c"]}]})");
    const QString derived = writeTable(dir, "derived.json", R"({"items": [
        {"component": "", "property": "Caption", "texts": ["Expedição", "Expedición", "Shipping"]},
        {"component": "GroupBox1", "property": "Caption", "texts": ["Tipo", "Tipo", "Type"]},
        {"component": "Sair1", "property": "Caption", "texts": ["&Sair", "&Salir", "E&xit"]}]})");

    QWidget window;
    auto *sair = new QToolButton(&window);
    sair->setObjectName("B_Sair");
    auto *label = new QLabel(&window);
    label->setObjectName("Label1");
    auto *group = new QGroupBox(&window);
    group->setObjectName("GroupBox1");
    auto *action = new QAction(&window);
    action->setObjectName("Sair1");

    ui::LanguageDispatcher dispatcher;
    auto *translation = new ui::WindowTranslation(&window, base);
    translation->link(dispatcher);
    translation->addTable(derived);
    // The added table takes effect at once, with no language change: its title replaces
    // "Relatorio" from the base table.
    EXPECT_EQ(window.windowTitle(), "Expedição");

    dispatcher.setActiveLanguage(ui::English);
    EXPECT_EQ(window.windowTitle(), "Shipping");
    // B_Sair appears only in the base table, so the derived one overrides single entries and
    // leaves the rest in force.
    EXPECT_EQ(sair->text(), "E&xit");
    EXPECT_EQ(sair->toolTip(), "Close");
    EXPECT_EQ(label->text(), "Company");
    EXPECT_EQ(group->title(), "Type");
    EXPECT_EQ(action->text(), "E&xit");
    // The lookup takes its own language, so it yields Spanish while English is active, and the
    // derived text rather than "Reporte".
    EXPECT_EQ(translation->table().text("", "Caption", ui::Spanish), "Expedición");
}

TEST(WindowTranslation, BrokenTablesAreRefused)
{
    QTemporaryDir dir;
    QWidget window;
    EXPECT_THROW(ui::WindowTranslation(&window, dir.filePath("none.json")), std::runtime_error);
    // Valid JSON, but with two texts where each item needs three.
    const QString twoTexts = writeTable(dir, "two.json", R"({"items": [
        {"component": "B_Sair", "property": "Caption", "texts": ["&Sair", "&Salir"]}]})");
    EXPECT_THROW(ui::WindowTranslation(&window, twoTexts), std::runtime_error);
    const QString notJson = writeTable(dir, "bad.json", "{items: ");
    EXPECT_THROW(ui::WindowTranslation(&window, notJson), std::runtime_error);
}

} // namespace
