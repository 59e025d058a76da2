/*
 * Forwards each dialog call to the Host that is current at that moment, and converts between the
 * callers' record and number results and the Host's types. The operating system's name comes
 * straight from Qt instead.
 */
#include "companion/Companion.h"

#include <QSysInfo>

qint32 Call_dlg100(QWidget* owner, qint16 nKeta, qint16& nZeroMode, qint16& nShift,
                   qint16& nFillZero)
{
    return Host::current().digitSettingsDialog(owner, nKeta, nZeroMode, nShift, nFillZero);
}

void Call_dlg110(QWidget* owner, qint32 nMode, const QString& strText)
{
    Host::current().textDialog(owner, nMode, strText);
}

qint32 Call_dlg111(QWidget* owner, DlgDate& date)
{
    QDate chosen = QDate(date.wYear, date.wMonth, date.wDay);
    // A confirmed but invalid date counts as a cancel, and the record then keeps its old values.
    // The time fields are left alone in both cases.
    if (!Host::current().dateDialog(owner, chosen) || !chosen.isValid())
        return 0;
    date.wYear = static_cast<qint16>(chosen.year());
    date.wMonth = static_cast<qint16>(chosen.month());
    date.wDay = static_cast<qint16>(chosen.day());
    // Qt numbers Monday 1 to Sunday 7, so the remainder changes Sunday alone; Saturday stays 6.
    date.wDayOfWeek = static_cast<qint16>(chosen.dayOfWeek() % 7); // Sunday is 0
    return 1;
}

qint32 Fd3ChooseColor(QWidget* owner, qint32& nColor, Host::CustomColors& custColors)
{
    return Host::current().colorDialog(owner, nColor, custColors) ? 1 : 0;
}

// The flags have no effect here; the Host never receives them.
QString Fd3FileDlg(QWidget* owner, qint32 /*nFlags*/, const QStringList& filterPairs,
                   const QString& strInitialFile, const QString& strTitle)
{
    return Host::current().fileDialog(owner, filterPairs, strInitialFile, strTitle);
}

QString Fd3FolderDlg(QWidget* owner, const QString& strTitle)
{
    return Host::current().folderDialog(owner, strTitle);
}

QString GetOsInfo()
{
    return QSysInfo::prettyProductName();
}
