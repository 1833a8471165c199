#pragma once

#include <QFrame>

namespace ui {
class SpeedButton;
}

// The white band across the top of the windows: 5 pixels of margin, a row
// of toolbar buttons 26 pixels high and a rule under it.
class ToolbarBand : public QFrame {
    Q_OBJECT
public:
    static constexpr int Height = 37;
    static constexpr int TopMargin = 5;
    static constexpr int ToolBarHeight = 30;
    static constexpr int ButtonHeight = 26;
    static constexpr int ButtonWidth = 65;
    static constexpr int RuleHeight = 3;

    // Becomes the window's Panel_ToolBar, with Panel_TopToolBar, ToolBar1 and
    // Bevel_Panel inside.
    explicit ToolbarBand(QWidget *window);

    QFrame *Panel_TopToolBar;
    QWidget *ToolBar1;
    QFrame *Bevel_Panel;

    // A flat button of the toolbar at `left`, bold navy caption.
    ui::SpeedButton *addButton(const QString &name, int left, const QString &caption,
                               const QString &hint, int width = ButtonWidth,
                               int height = ButtonHeight);
    // A window whose buttons are taller than the standard ones makes its
    // tool bar (and the band) as much taller.
    void setToolBarHeight(int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_toolBarHeight = ToolBarHeight;
};

// The font of the windows' texts.
QFont windowFont();
