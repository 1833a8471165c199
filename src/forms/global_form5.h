#pragma once

#include "platform/ui/form.h"

class ToolbarBand;
class QFrame;

// The bare frame of the non-printing windows: the white toolbar band across
// the top. Derived windows place their controls below it, either directly
// on the window or in contentArea().
class TF_Global_Form5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    ToolbarBand *Panel_ToolBar;
    QFrame *Panel_Separator_1;

    // The window below the toolbar band, ready for a layout.
    QWidget *contentArea() const { return m_content; }

    void FormCreate(QObject *Sender) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
};
