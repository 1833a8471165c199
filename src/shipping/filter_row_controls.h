#pragma once

#include "filter_state.h"

#include <array>
#include <vector>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QWidget;
class TNumEdit;

namespace ui {
class SpeedButton;
}

namespace shipping {

// The controls of one filter row of the shipping window.
struct FilterRowControls {
    FilterRow row = FilterRow::Regiao;
    FilterKind kind = FilterKind::Code;
    QCheckBox *check = nullptr;
    TNumEdit *code = nullptr;      // code rows
    QLineEdit *text = nullptr;     // text rows
    QDateTimeEdit *from = nullptr; // date rows
    QDateTimeEdit *to = nullptr;
    ui::SpeedButton *search = nullptr; // none for some rows
    QLabel *description = nullptr;     // code rows

    // The value controls the check box enables, in tab order.
    std::vector<QWidget *> values() const;
};

// The fourteen rows, indexed by FilterRow.
class FilterRowTable {
public:
    FilterRowControls &operator[](FilterRow row) { return m_rows[std::size_t(row)]; }
    const FilterRowControls &operator[](FilterRow row) const { return m_rows[std::size_t(row)]; }
    auto begin() { return m_rows.begin(); }
    auto end() { return m_rows.end(); }
    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

private:
    std::array<FilterRowControls, filterRowCount> m_rows;
};

} // namespace shipping
