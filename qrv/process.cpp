// process.cpp - the package's pass-through to the platform's end of the
// process, for programs that include only qrv.h.
//
// Depends on: plat.h. Does not: run any message loop or show anything.
#include "qrv.h"

void QrvExit(int status) { plat::Exit(status); }
