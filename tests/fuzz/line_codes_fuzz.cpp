// The line-code field under any text: parsed as the run parses it, then a
// whole run assembled with it. A field either gives its codes or names its
// first bad item, and the codes reach the statement only as bound
// parameters: the statement text depends on how many there are, never on
// what was typed.
#include "shipping/line_codes.h"
#include "shipping/run_assembly.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

using shipping::FilterRow;

namespace {

using shipping::InvalidLineCode;
using Codes = std::vector<qlonglong>;

// Aborts because a fuzzer records a crash as a finding, while a return value would go unnoticed.
[[noreturn]] void fail(const char *what, const QString &field)
{
    std::fprintf(stderr, "line_codes: %s: \"%s\"\n", what, qPrintable(field));
    std::abort();
}

// Only the field's text varies between calls, so any difference between two runs comes from it.
shipping::RunAssembly assemble(const QString &field)
{
    shipping::FilterState state;
    state.empresa = 1;
    state.text(FilterRow::Linhas) = {true, field};
    return shipping::assembleRun(state);
}

// For "7, 12" the codes are 7 and 12, the text written back is "7,12", the reference field is
// "0,0", and the run must bind LINHA_1 = 7 and LINHA_2 = 12.
void checkCodes(const QString &field, const Codes &codes)
{
    const QStringList items = field.split(u',');
    // Must come before the loop, which uses one index for both lists. An empty field still splits
    // into one item, so an empty list of codes fails here.
    if (codes.size() != std::size_t(items.size()))
        fail("not one code per item", field);
    QStringList written;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] < 0 || codes[i] != items[qsizetype(i)].trimmed().toLongLong())
            fail("code differs from its item", field);
        written << QString::number(codes[i]);
    }
    const auto again = shipping::parseLineCodes(written.join(u','));
    if (!std::holds_alternative<Codes>(again) || std::get<Codes>(again) != codes)
        fail("the codes written back do not read the same", field);

    const shipping::RunAssembly run = assemble(field);
    if (!run.ok())
        fail("valid codes stopped the run", field);
    // As many codes as typed, but all zero: the two statement texts can then differ only if a
    // typed value got into one of them.
    QStringList zeros;
    for (std::size_t i = 0; i < codes.size(); ++i)
        zeros << QStringLiteral("0");
    const shipping::RunAssembly reference = assemble(zeros.join(u','));
    if (run.plan.detail.text() != reference.plan.detail.text()
        || run.plan.summary.text() != reference.plan.summary.text())
        fail("the typed codes changed the statement text", field);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Parameter names count from 1, the codes from 0.
        const auto *param = run.plan.detail.param("LINHA_" + std::to_string(i + 1));
        if (!param || param->value.toDouble() != double(codes[i]))
            fail("a code is not bound as its parameter", field);
    }
}

// The item is compared trimmed, so "1, x,3" has to name "x".
void checkInvalid(const QString &field, const InvalidLineCode &invalid)
{
    bool named = false;
    for (const QString &item : field.split(u','))
        named = named || item.trimmed() == invalid.item;
    if (!named)
        fail("the invalid item is none of the field's", field);
    const shipping::RunAssembly run = assemble(field);
    // The failure is read only when the run did not succeed.
    if (run.ok() || run.failure->message != invalid.message())
        fail("an invalid field did not stop the run with its message", field);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Bytes that are not valid UTF-8 become replacement characters, so every input gives a field
    // to parse.
    const QString field = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = shipping::parseLineCodes(field);
    if (const auto *codes = std::get_if<Codes>(&parsed))
        checkCodes(field, *codes);
    else
        checkInvalid(field, std::get<InvalidLineCode>(parsed));
    return 0;
}
