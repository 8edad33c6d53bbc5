// The large picture window is shared by the pedigree page and the editor tabs; it lives in the
// application base.
#pragma once
#include "kinfolio/app/Kinfolio_fs13.h"
