// The mouse hook is shared by every subsystem; it lives in platform/forms.
#pragma once
#include "platform/forms/MouseHook.h"
