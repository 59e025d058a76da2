#include "windows/frmCtl.h"

void step(frmCtl& panel)
{
    panel.Command2[1]->click(); // past the map of actions: refused
}
