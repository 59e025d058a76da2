#pragma once

#include "route/Upward.h"
