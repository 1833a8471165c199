// The three functions the host calls, and the load step that runs when the
// host loads the library.
#include "expedicao.h"

#include "library.h"

#include <cstdio>
#include <exception>

__attribute__((constructor)) static void loadPlugin()
{
    try {
        library::load();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "expedicao: the library could not be loaded: %s\n", error.what());
    }
}

extern "C" __attribute__((visibility("default"))) void DBSync(uintptr_t, void *database_handle,
                                                              uintptr_t)
{
    library::DBSync(database_handle);
}

extern "C" __attribute__((visibility("default"))) void Ex_F_RExpedicaoV2(uintptr_t,
                                                                         unsigned char modal)
{
    library::Ex_F_RExpedicaoV2(modal != 0);
}

extern "C" __attribute__((visibility("default"))) void LibExit(void)
{
    library::LibExit();
}
