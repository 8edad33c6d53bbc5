// kf::Connect, the guarded connect of every signal (platform/system/Connect.h); the window libraries'
// error box is the reporter once GuardedApplication is made (platform/dialogs/ErrorBoundary.h).
#pragma once
#include "platform/system/Connect.h"
#include "platform/dialogs/ErrorBoundary.h"
