#include "windows/Form1.h"

int shown(Form1& form)
{
    return form.Degit[3]->Value().toInt(); // past the face: refused
}
