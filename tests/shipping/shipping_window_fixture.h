#pragma once

// The shipping window shown over a small demo database attached as the host
// attaches its connection, with the clock, the messages and the errors
// recorded, and the user's ways of running it.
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

#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace shipping_test {

inline const QDateTime kNow(QDate(2026, 12, 5), QTime(14, 30, 15));

class ShippingWindowRun : public testing::Test {
protected:
    static void SetUpTestSuite() { s_demo = new DemoDatabase(300); }
    static void TearDownTestSuite()
    {
        delete s_demo;
        s_demo = nullptr;
    }

    void SetUp() override
    {
        m_host = s_demo->open();
        hostExec(m_host, "BEGIN KELDA.SET_NLS_PARAMETERS; END;");
        hostExec(m_host, "BEGIN KELDA.PKG_KELDA.SET_EMPRESA(1); END;");
        m_database.attachHandle(m_host);
        form.reset(ui::createForm<TF_RExpedicaoV2>());
        ASSERT_TRUE(showActive(form.get()));
    }

    void TearDown() override
    {
        rpt::setPrinterSetup({});
        form.reset();
        m_database.detachHandle();
        erpdb_close(m_host);
    }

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

    // Ticks a code row and types the code as the user does; the code check
    // runs when the edit is left.
    void enterCode(QCheckBox *check, TNumEdit *edit, double value)
    {
        check->setChecked(true);
        edit->setFocus(Qt::TabFocusReason);
        edit->setValue(value);
        QTest::keyClick(edit, Qt::Key_Tab);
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

    // Clicks "Visualiza" when the run must stop before any preview; a
    // preview that comes up anyway is closed and reported.
    void clickExpectingNoPreview()
    {
        bool previewed = false;
        ui::testing::NextModal guard([&](QWidget *modal) {
            previewed = qobject_cast<TF_Preview *>(modal) != nullptr;
            modal->close();
        });
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
        EXPECT_FALSE(previewed);
    }

    inline static DemoDatabase *s_demo = nullptr;
    erpdb_conn *m_host = nullptr;
    erpdb::Database m_database{"Data_Base"};
    ui::testing::FixedClock clock{kNow};
    ui::testing::MessageRecorder messages;
    ui::testing::ExceptionRecorder errors;
    std::unique_ptr<TF_RExpedicaoV2> form;
    QPointer<TF_Preview> m_preview;
};

} // namespace shipping_test
