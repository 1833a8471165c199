#pragma once

namespace erpdb::erp {

// Cost of a stored password hash. The hash text records its own cost, so
// databases made with either verify the same way; tests use Minimum to stay
// fast, real databases Interactive.
enum class PasswordCost { Minimum, Interactive };

} // namespace erpdb::erp
