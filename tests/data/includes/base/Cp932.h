#pragma once

#include "companion/Host.h" // base under the dialogs: refused
