// An outer-joined view written as a chain of LEFT JOINs of its tables
// (flat_view.h says when and why the rows are the same).
#include "emitter.h"

namespace erpdb::oracle {

std::string Emitter::flatJoins(const FromItem &view, const FlatView &flat)
{
    for (const FromItem *table : flat.steps) {
        std::string name = view.emittedName + "." + table->emittedName;
        for (int n = 2; m_takenNames.count(name); ++n)
            name = view.emittedName + "." + table->emittedName + "#" + std::to_string(n);
        m_takenNames.insert(name);
        m_sourceNames[table] = name;
    }
    m_flatViews.emplace(&view, flat);
    auto declared = [&](const FromItem *table) {
        return m_target.table(*table) + " AS " + quoteIdentifier(sourceName(*table));
    };
    std::string out;
    for (std::size_t step = 0; step < flat.steps.size(); ++step) {
        std::vector<std::string> on;
        for (const auto &term : flat.terms)
            if (term.lastStep == step)
                on.push_back(condition(*term.expr));
        if (step + 1 < flat.steps.size()) {
            // Only a table row the rest of the view can complete.
            std::string rest = "EXISTS (SELECT 1 FROM ";
            for (std::size_t later = step + 1; later < flat.steps.size(); ++later)
                rest += (later > step + 1 ? m_target.crossJoin : "") + declared(flat.steps[later]);
            bool first = true;
            for (const auto &term : flat.terms) {
                if (term.lastStep <= step)
                    continue;
                rest += (first ? " WHERE " : " AND ") + condition(*term.expr);
                first = false;
            }
            on.push_back(rest + ")");
        }
        out += " LEFT JOIN " + declared(flat.steps[step]) + " ON ";
        if (on.size() == 1) {
            out += on[0];
        } else {
            out += "(";
            for (std::size_t i = 0; i < on.size(); ++i)
                out += (i ? " AND " : "") + on[i];
            out += ")";
        }
    }
    return out;
}

std::string Emitter::flatColumn(const FromItem &view, const std::string &name)
{
    const FlatView &flat = m_flatViews.at(&view);
    if (const Expr *passed = passedColumn(view, name))
        return column(*passed->binding.item, passed->binding.column);
    const SelectQuery &q = *view.view;
    for (std::size_t i = 0; i < q.columns.size(); ++i)
        if (q.columns[i].name == name)
            // Computed from the joined tables: NULL when the outer row has no
            // match, as a missing row of the view gives it.
            return "CASE WHEN " + column(*flat.presenceTable, flat.presenceColumn)
                   + " IS NOT NULL THEN " + value(*q.items[i].expr) + " END";
    fail(904, "invalid identifier: " + name, view.offset);
}

} // namespace erpdb::oracle
