// Helpers shared by the report engine tests: loading a test layout, reading
// the page model in reading order, and sources that count what is read.
#pragma once

#include "platform/report/data_source.h"
#include "platform/report/generator.h"
#include "platform/report/report.h"

#include <QLocale>
#include <QString>
#include <memory>
#include <vector>

namespace rpt::test {

// Number formats follow the user's locale; the tests pin a Brazilian one.
struct BrazilianLocale {
    QLocale saved;
    BrazilianLocale() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~BrazilianLocale() { QLocale::setDefault(saved); }
};

inline std::unique_ptr<Report> loadTestReport(const QString &name)
{
    return Report::fromFile(QStringLiteral(":/report-tests/layouts/%1.json").arg(name));
}

struct Placed {
    int page;
    QString name;
    QString text;
    QRectF rect;
};

// Text items of every page, top to bottom, left to right.
inline std::vector<Placed> texts(const Document &doc)
{
    std::vector<Placed> out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        std::vector<Placed> page;
        for (const PageItem &item : doc.page(p)->items)
            if (item.kind == PageItem::Kind::Text)
                page.push_back({p + 1, item.name, item.text, item.rect});
        std::stable_sort(page.begin(), page.end(), [](const Placed &a, const Placed &b) {
            if (std::abs(a.rect.top() - b.rect.top()) > 0.01)
                return a.rect.top() < b.rect.top();
            return a.rect.left() < b.rect.left();
        });
        out.insert(out.end(), page.begin(), page.end());
    }
    return out;
}

// Generated rows, made as they are read: `rows` rows of (A, B, V, ITEM)
// where A changes every `outerEvery` rows and B every `innerEvery` rows.
class GeneratedSource : public DataSource {
public:
    GeneratedSource(long long rows, long long outerEvery, long long innerEvery)
        : m_rows(rows), m_outer(outerEvery), m_inner(innerEvery)
    {}
    QStringList fieldNames() const override { return {"A", "B", "V", "ITEM"}; }
    bool first() override
    {
        m_pos = 0;
        ++m_reads;
        return m_rows > 0;
    }
    bool next() override
    {
        ++m_reads;
        return ++m_pos < m_rows;
    }
    QVariant value(int field) const override
    {
        switch (field) {
        case 0: return m_pos / m_outer;
        case 1: return m_pos / m_inner;
        case 2: return double(m_pos % 7) + 0.25;
        default: return QStringLiteral("Item %1").arg(m_pos + 1);
        }
    }
    long long reads() const { return m_reads; }

private:
    long long m_rows, m_outer, m_inner;
    long long m_pos = 0;
    long long m_reads = 0;
};

} // namespace rpt::test
