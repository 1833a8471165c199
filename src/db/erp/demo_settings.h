#pragma once

// The demo database's users and role password. They are demo settings, named
// in the README: a real installation creates its own users.
namespace erpdb::erp::demo {

// Sees every sales region (VISUALIZAR_REGIOES 1) and every sales team.
inline constexpr const char *managerUser = "GERENTE";
inline constexpr const char *managerPassword = "gerente";
// Sees only his own regions (VISUALIZAR_REGIOES 0) and belongs to two teams.
inline constexpr const char *salesUser = "VENDEDOR";
inline constexpr const char *salesPassword = "vendedor";
// Has no employee row: sees nothing in region mode, his one team in team mode.
inline constexpr const char *guestUser = "CONVIDADO";
inline constexpr const char *guestPassword = "convidado";

inline constexpr const char *roleName = "KELDA_USER";
inline constexpr const char *rolePassword = "KX7Q2M9PL4RT8WZ3NB6VD5HJ1CY0F";

} // namespace erpdb::erp::demo
