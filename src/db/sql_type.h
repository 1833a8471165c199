#pragma once

namespace erpdb {

// The Oracle types the ERP's schema declares, as the dialect layer reasons
// about them. DATE values are stored in SQLite as ISO text
// "YYYY-MM-DD HH:MM:SS"; the type says where a text is a date.
enum class SqlType { Unknown, Number, Text, Date, Blob };

} // namespace erpdb
