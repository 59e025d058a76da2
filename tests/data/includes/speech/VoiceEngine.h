#pragma once

#include "speech/KanaText.h"
