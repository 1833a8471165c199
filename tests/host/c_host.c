/* A host written in C: loads the plug-in and calls its exports the wrong
 * way. Every call must return; the process must end by itself with status 0.
 * usage: c_host PLUGIN DATABASE SCENARIO
 *   handles    DBSync with a garbage, a NULL and a closed handle, the window
 *              with no connection possible, then calls after LibExit
 *   nodisplay  the library loaded without a display: every call refused */
#include "db/erpdb.h"
#include "host/expedicao.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

typedef void (*DBSyncFn)(uintptr_t, void *, uintptr_t);
typedef void (*ShowFn)(uintptr_t, unsigned char);
typedef void (*ExitFn)(void);

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: c_host PLUGIN DATABASE SCENARIO\n");
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "c_host: %s\n", dlerror());
        return 2;
    }
    /* ISO C has no cast from dlsym's pointer to a function: copied. */
    DBSyncFn dbSync = NULL;
    ShowFn show = NULL;
    ExitFn libExit = NULL;
    void *symbol = dlsym(library, "DBSync");
    memcpy(&dbSync, &symbol, sizeof dbSync);
    symbol = dlsym(library, "Ex_F_RExpedicaoV2");
    memcpy(&show, &symbol, sizeof show);
    symbol = dlsym(library, "LibExit");
    memcpy(&libExit, &symbol, sizeof libExit);
    if (!dbSync || !show || !libExit) {
        fprintf(stderr, "c_host: an export is missing\n");
        return 2;
    }

    if (strcmp(argv[3], "handles") == 0) {
        char *error = NULL;
        erpdb_conn *closed = erpdb_open(argv[2], "GERENTE", "gerente", &error);
        if (!closed) {
            fprintf(stderr, "c_host: %s\n", error);
            return 2;
        }
        erpdb_close(closed);
        char garbage[64];
        memset(garbage, 0x5a, sizeof garbage);

        dbSync(0, garbage, 0);
        printf("returned: garbage handle\n");
        dbSync(0, NULL, 0);
        printf("returned: NULL handle\n");
        dbSync(0, closed, 0);
        printf("returned: closed handle\n");
        /* No DBSync took: the window opens its own connection, and the
         * deployment gives none. */
        show(0, 1);
        printf("returned: window without a connection\n");
        libExit();
        printf("returned: LibExit\n");
    }
    /* After LibExit, or without a display: refused. */
    dbSync(0, NULL, 0);
    show(0, 1);
    libExit();
    printf("returned: calls after the end\n");
    dlclose(library);
    return 0;
}
