/* C interface of the database layer, for host programs.
 *
 * A connection is an opaque handle. The layer keeps a registry of the
 * handles it handed out and refuses any other pointer with the error
 * "Database handle owned by a different session", without dereferencing it.
 *
 * A connection is used by one thread at a time.
 *
 * Errors come back as texts in *err (when err is not NULL), allocated by the
 * layer and released with erpdb_free. Oracle errors read
 * "ORA-NNNNN: message".
 */
#ifndef ERPDB_H
#define ERPDB_H

#define ERPDB_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct erpdb_conn erpdb_conn;

/* Opens the database that path names as user; NULL on failure. path is a
 * database file (which must exist) or a PostgreSQL server's libpq URI
 * ("postgresql://..." or "postgres://..."), where user and password are the
 * server's login (the ERP's user logs in as its lower-case role). On a
 * server the ERP's rights come with its role: run "SET ROLE KELDA_USER"
 * before the ERP's statements. */
ERPDB_API erpdb_conn *erpdb_open(const char *path, const char *user, const char *password,
                                 char **err);

/* Runs one Oracle statement or anonymous block without a result.
 * Returns 0 on success, -1 on failure. */
ERPDB_API int erpdb_exec(erpdb_conn *conn, const char *sql, char **err);

/* The same with text parameters bound by name (":NAME" in the statement;
 * names without the colon, any case). An empty or NULL value is NULL. */
ERPDB_API int erpdb_exec_params(erpdb_conn *conn, const char *sql, int count,
                                const char *const *names, const char *const *values, char **err);

/* Returns 1 when the database was opened read-only (a file this user cannot
 * write: every write fails with ORA-16000), 0 when it may be written, -1 for
 * a pointer that erpdb_open did not hand out. */
ERPDB_API int erpdb_is_read_only(erpdb_conn *conn);

/* Closes a connection opened with erpdb_open. Returns 0, or -1 for a pointer
 * that erpdb_open did not hand out (nothing is done then). */
ERPDB_API int erpdb_close(erpdb_conn *conn);

/* Releases a text the layer allocated (error texts). NULL is fine. */
ERPDB_API void erpdb_free(void *p);

#ifdef __cplusplus
}
#endif

#endif
