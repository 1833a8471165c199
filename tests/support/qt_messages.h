#pragma once

#include <QString>
#include <QtGlobal>

// True when a live ExpectQtMessage covers the message (and counts it).
bool acceptExpectedQtMessage(QtMsgType type, const QString &message);

// Under the Qt test main an unexpected Qt warning or critical message fails
// the running test. A test that provokes one on purpose declares it: while
// an ExpectQtMessage lives, messages of its type containing its text pass
// and are counted.
class ExpectQtMessage {
public:
    ExpectQtMessage(QtMsgType type, QString text);
    ~ExpectQtMessage();
    ExpectQtMessage(const ExpectQtMessage &) = delete;
    ExpectQtMessage &operator=(const ExpectQtMessage &) = delete;

    int count() const { return m_count; }

private:
    friend bool acceptExpectedQtMessage(QtMsgType type, const QString &message);

    QtMsgType m_type;
    QString m_text;
    int m_count = 0;
};
