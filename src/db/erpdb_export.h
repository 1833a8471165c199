#pragma once

// The database layer is a shared library with hidden symbols; what its users
// may call is marked with this macro.
#define ERPDB_EXPORT __attribute__((visibility("default")))
