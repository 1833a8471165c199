/* The shipping report plug-in, as host programs see it.
 *
 * Call order: load the library; DBSync once the session's hand-over rows are
 * written (and again to re-bind); Ex_F_RExpedicaoV2 as often as the user asks
 * for the report; LibExit once, right before unloading. Nothing may be called
 * after LibExit. All calls come from the host's user-interface thread.
 *
 * No call raises an error to the caller: an error (a handle that is not an
 * open connection, a failing hand-over read in DBSync, a failing clock read
 * in Ex_F_RExpedicaoV2) is written to standard error and shown in the
 * library's error dialog, or the platform's error box before DBSync, and the
 * call returns. Calls after LibExit, and calls to a library that could not
 * load (no display), are refused with a message on standard error.
 */
#ifndef EXPEDICAO_H
#define EXPEDICAO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Binds the library to the host's open connection: database_handle is a
 * handle from erpdb_open. The other two values are ignored. */
void DBSync(uintptr_t ignored1, void *database_handle, uintptr_t ignored2);

/* Shows the shipping report window: modal (non-zero) returns when it closes,
 * non-modal (0) returns at once and leaves the window open. */
void Ex_F_RExpedicaoV2(uintptr_t ignored, unsigned char modal);

/* Releases what the library created. */
void LibExit(void);

#ifdef __cplusplus
}
#endif

#endif
