#include "route/Upward.h"
#include "tools/ToolConsole.h"
#include "windows/Panel.h" // a tool above what it uses: refused
