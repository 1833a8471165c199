#pragma once

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QWidget>

// Makes the Brazilian number format the default for the lifetime of the
// object: comma decimals, full-stop thousands.
class BrazilianLocale {
public:
    BrazilianLocale() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~BrazilianLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// Shows a window and waits until it is the active one, so focus changes
// send their events.
inline bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}
