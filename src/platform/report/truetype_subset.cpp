#include "truetype_subset.h"
namespace rpt {
QByteArray trueTypeSubset(const QRawFont &, const QList<quint32> &)
{
    return {};
}
} // namespace rpt
