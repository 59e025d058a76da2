#include "settings/frmOption.h"

void frmOption::Check1_Click()
{
    m_ui->Frame3->setEnabled(m_ui->Check1->isChecked()); // the window's own Check1
}
