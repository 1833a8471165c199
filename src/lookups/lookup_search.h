// What the lookup windows share around their search bar: the search put
// into the statement, the case mode read from the radio buttons, and the
// context menu items whose keys work from the whole window.
#pragma once

#include "search_case.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QRadioButton;
class QueryDataSet;

// The mode the radio buttons choose: upper, lower, or as typed when
// neither of the two is checked.
SearchCase searchCaseOf(const QRadioButton *upper, const QRadioButton *lower);

// Puts "WHERE <column> <operator> :VALOR_PESQUISA" under the statement's
// WHERE marker (replacing the previous condition, keeping the order) and
// binds the typed value, converted to `mode` and given the operator's
// wildcards. The query is left closed.
void putSearch(QueryDataSet &dataSet, const QString &column, const QString &operatorText,
               const QString &typed, SearchCase mode);

// A context menu item with its object name and shortcut keys.
QAction *lookupMenuItem(QMenu *menu, const QString &name, const QString &caption,
                        const QList<QKeySequence> &keys);

bool isEnterKey(const QKeyEvent *key);

// Enter in a window's search text belongs to the text's own menu item,
// which comes before the window's Enter item (OK): the filter claims the
// key from the window's shortcuts and triggers `enterItem` once. It also
// selects the whole text again when the text gets the focus as the window
// becomes active, after selectOnActivation(), since the selection made on
// showing can be lost before then.
class SearchTextKeys : public QObject {
public:
    SearchTextKeys(QLineEdit *text, QAction *enterItem);
    void selectOnActivation() { m_selectOnActivation = true; }
    void cancelSelection() { m_selectOnActivation = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_text;
    QAction *m_enterItem;
    bool m_selectOnActivation = false;
};
