/*
 * The window enables its own Command2[1] and Check1 directly, without conditions.
 */
#include "windows/frmCtl.h"

void frmCtl::enableStepping()
{
    Command2[1]->setEnabled(true);
    this->Check1->setEnabled(true);
}
