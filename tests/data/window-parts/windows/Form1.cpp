/*
 * The form changes its own parts directly: Degit[1] and ChimeiCtl.
 */
#include "windows/Form1.h"

void Form1::clearFares()
{
    Degit[1]->setValue(0);
    this->ChimeiCtl->SetChimei(QString());
}
