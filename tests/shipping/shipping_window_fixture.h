#pragma once

// What every test of the shipping window stands on: a demo database of the
// suite, a connection to it (or to a damaged copy) prepared and attached as
// the host attaches its connection, the window shown on it, the clock, the
// messages and the errors recorded, and the user's ways of running it.
#include "shipping/tf_rexpedicaov2.h"

#include "forms/num_edit.h"
#include "forms/preview/u_preview.h"
#include "forms/widget_fixture.h"
#include "platform/report/devices.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/testing/next_modal.h"
#include "platform/ui/testing/recorders.h"
#include "support/demo_database.h"

#include "db/database.h"
#include "db/query.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace shipping_test {

namespace demo = erpdb::erp::demo;

inline const QDateTime kNow(QDate(2026, 12, 5), QTime(14, 30, 15));

class ShippingWindow : public testing::Test {
protected:
    // The demo database of a suite that does not choose its own.
    static constexpr int kDemoBoxes = 300;

    // The suite's demo database: `boxes` boxes, then `statements` run on a
    // connection of the demo manager. A suite that needs other data defines
    // its own SetUpTestSuite calling this.
    static void createDemo(int boxes, std::initializer_list<const char *> statements = {})
    {
        s_demo = std::make_unique<DemoDatabase>(boxes);
        if (statements.size() == 0)
            return;
        erpdb_conn *host = s_demo->open();
        for (const char *sql : statements)
            hostExec(host, sql);
        erpdb_close(host);
    }
    static void SetUpTestSuite() { createDemo(kDemoBoxes); }
    static void TearDownTestSuite() { s_demo.reset(); }

    void TearDown() override
    {
        rpt::setPrinterSetup({});
        closeWindow();
    }

    // Connects to the demo database as `user` the way the host does: the
    // session's NLS settings, `company` as the current company, the
    // connection attached to "Data_Base".
    void connect(const char *company = "1", const char *user = demo::managerUser,
                 const char *password = demo::managerPassword)
    {
        closeWindow();
        m_host = s_demo->open(user, password);
        prepare(company);
    }

    // The same on another file (a damaged copy of the demo database), as
    // the demo manager.
    void connectTo(const std::string &path, const char *company = "1")
    {
        closeWindow();
        char *error = nullptr;
        m_host = erpdb_open(path.c_str(), demo::managerUser, demo::managerPassword, &error);
        ASSERT_TRUE(m_host) << error;
        prepare(company);
    }

    // Makes `company` the session's current company.
    void setCompany(const char *company)
    {
        hostExec(m_host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(:E); END;", {{"E", company}});
    }

    // Shows a new window on the connection and waits until it is active.
    void showWindow()
    {
        form.reset(ui::createForm<TF_RExpedicaoV2>());
        ASSERT_TRUE(showActive(form.get()));
    }

    void openWindow(const char *company = "1", const char *user = demo::managerUser,
                    const char *password = demo::managerPassword)
    {
        connect(company, user, password);
        showWindow();
    }

    // Closes the window and the connection; either may be gone already.
    void closeWindow()
    {
        form.reset();
        if (m_database.connected())
            m_database.detachHandle();
        if (m_host)
            erpdb_close(m_host);
        m_host = nullptr;
    }

    // The first column of the first row of `sql` on "Data_Base".
    static QString text(const std::string &sql)
    {
        erpdb::Query query;
        query.setDatabaseName("Data_Base");
        query.addSql(sql);
        query.open();
        return QString::fromStdString(query.fields(0).asString());
    }

    static QString firstLoad()
    {
        return text(
            "SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1");
    }

    static double loadWeight(const QString &load)
    {
        return text("SELECT SUM(IPL.PESO) FROM KELDA_VEN.ITEM_PEDIDO_LOTE IPL, "
                    "KELDA_PCP.LOTE_ENTRADA LE, KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.PEDIDO PED "
                    "WHERE LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE AND "
                    "ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND "
                    "PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO AND PED.CODIGO_EMPRESA = 1 AND "
                    "PED.SEQUENCIAL_ROMANEIO = "
                    + load.toStdString())
            .toDouble();
    }

    // Types a code into a ticked row's edit and leaves it, as the user does;
    // the code check runs when the edit is left. In the active window the
    // edit must take the focus (the offscreen platform does not activate
    // the window again after a preview closes).
    void enterCode(TNumEdit *edit, double value)
    {
        edit->setFocus(Qt::TabFocusReason);
        if (edit->window()->isActiveWindow()) {
            ASSERT_TRUE(edit->hasFocus()) << edit->objectName().toStdString();
        }
        edit->setValue(value);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // Ticks the row first.
    void enterCode(QCheckBox *check, TNumEdit *edit, double value)
    {
        check->setChecked(true);
        enterCode(edit, value);
    }

    void chooseType(int type, int quebra = 0)
    {
        form->rgTipoImpressaoNovo->setItemIndex(type);
        form->rdgQuebra->setItemIndex(quebra);
    }

    // Clicks "Visualiza" and hands the preview to `inPreview` once it shows
    // its first page; the preview is closed afterwards. False when no
    // preview came up.
    bool preview(const std::function<void(TF_Preview *)> &inPreview)
    {
        bool shown = false;
        ui::testing::NextModal closer([&](QWidget *modal) {
            auto *window = qobject_cast<TF_Preview *>(modal);
            if (!window) {
                modal->close();
                return;
            }
            shown = true;
            EXPECT_EQ(F_Preview, window);
            EXPECT_EQ(window->parent(), form.get()) << "owned by the shipping window";
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->Executed; }));
            inPreview(window);
            m_preview = window;
            QTest::mouseClick(window->B_Sair, Qt::LeftButton);
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        return shown;
    }

    // Clicks "Visualiza"; whatever modal window comes up is closed. True
    // when it was a preview.
    bool clickVisualiza()
    {
        bool previewed = false;
        ui::testing::NextModal closer([&previewed](QWidget *modal) {
            previewed = qobject_cast<TF_Preview *>(modal) != nullptr;
            modal->close();
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        return previewed;
    }

    // Clicks "Visualiza" when the run must stop before any preview.
    void clickExpectingNoPreview() { EXPECT_FALSE(clickVisualiza()); }

    inline static std::unique_ptr<DemoDatabase> s_demo;
    erpdb_conn *m_host = nullptr;
    erpdb::Database m_database{"Data_Base"};
    ui::testing::FixedClock clock{kNow};
    ui::testing::MessageRecorder messages;
    ui::testing::ExceptionRecorder errors;
    std::unique_ptr<TF_RExpedicaoV2> form;
    QPointer<TF_Preview> m_preview;

private:
    void prepare(const char *company)
    {
        hostExec(m_host, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        setCompany(company);
        m_database.attachHandle(m_host);
    }
};

// The window open on company 1 of the demo database from the start.
class ShippingWindowRun : public ShippingWindow {
protected:
    void SetUp() override { openWindow(); }

    // The top-level windows, once those closed have been deleted: a test
    // compares them before and after to find a window a run left open.
    static std::set<QWidget *> topLevels()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QWidgetList widgets = QApplication::topLevelWidgets();
        return {widgets.begin(), widgets.end()};
    }
};

} // namespace shipping_test
