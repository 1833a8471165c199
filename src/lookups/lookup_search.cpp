/*
 * Builds and applies a search, and routes the keys of the search text. putSearch turns the
 * chooser's texts into a condition line plus a bound value, so the two have to be set on the same
 * data set. SearchTextKeys sits as an event filter on the text and hands Enter to a menu item.
 */
#include "lookup_search.h"

#include "lookup_statement.h"
#include "search_predicate.h"

#include "forms/query_table_model.h"

#include "db/query.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

SearchCase searchCaseOf(const QRadioButton *upper, const QRadioButton *lower)
{
    if (upper->isChecked())
        return SearchCase::Upper;
    if (lower->isChecked())
        return SearchCase::Lower;
    return SearchCase::AsTyped;
}

void putSearch(QueryDataSet &dataSet, const QString &column, const QString &operatorText,
               const QString &typed, SearchCase mode)
{
    // For the operator "Contendo", the text " joão " and Upper, the line ends in "LIKE
    // :VALOR_PESQUISA " and "%JOÃO%" is bound.
    const SearchPredicate predicate = searchPredicate(operatorText, searchValue(typed, mode));
    const QString where =
        QStringLiteral("WHERE ") + searchColumnExpression(column, mode) + u' ' + predicate.text;
    // The statement goes in first, as it is what brings in the parameter bound next.
    dataSet.setSqlLines(withSearchLine(dataSet.sqlLines(), where));
    dataSet.query()
        .paramByName(SearchParameter.toStdString())
        .setAsString(predicate.value.toStdString());
}

QAction *lookupMenuItem(QMenu *menu, const QString &name, const QString &caption,
                        const QList<QKeySequence> &keys)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcuts(keys);
    return action;
}

// Qt reports the main Enter key and the keypad's as different codes.
bool isEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

SearchTextKeys::SearchTextKeys(QLineEdit *text, QAction *enterItem)
    : QObject(text), m_text(text), m_enterItem(enterItem)
{
    // The text is also the filter's parent, so the filter is deleted with it.
    text->installEventFilter(this);
}

bool SearchTextKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_text)
        return false;
    if (event->type() == QEvent::FocusIn && m_selectOnActivation
        && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason) {
        // One use per request: later activations leave the user's own selection alone.
        m_selectOnActivation = false;
        m_text->selectAll();
    }
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && isEnterKey(static_cast<QKeyEvent *>(event))) {
        // Accepting ShortcutOverride makes Qt deliver Enter as a plain key press instead of a
        // window shortcut. The item is triggered on that press alone, and a disabled item still
        // swallows the key.
        event->accept();
        if (event->type() == QEvent::KeyPress && m_enterItem->isEnabled())
            m_enterItem->trigger();
        return true;
    }
    return false;
}
