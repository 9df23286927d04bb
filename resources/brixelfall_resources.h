// The program's resource table, generated at build time from resources.rc.
#pragma once
#include "plat.h"

extern const plat::ResourceTable BrixelfallResources;
