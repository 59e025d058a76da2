#pragma once

#include "base/Cp932.h"
