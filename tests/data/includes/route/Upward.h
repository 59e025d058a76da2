#pragma once

#include "windows/Panel.h" // upwards: the check must refuse this
