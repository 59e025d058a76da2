#pragma once

#include "companion/Host.h"

#include <QString>
#include <QStringList>

class QWidget;

// The companion library's operations as the program calls them. Dialogs go through the
// current Host, so tests answer them with scripted values.

// Digit settings dialog: returns 1 when confirmed; the three numbers come back whatever
// the result.
qint32 Call_dlg100(QWidget* owner, qint16 nKeta, qint16& nZeroMode, qint16& nShift,
                   qint16& nFillZero);

// Shows a text (the version text) in a modal dialog; returns when it is closed.
void Call_dlg110(QWidget* owner, qint32 nMode, const QString& strText);

// Date record of the date dialog, as the dialog writes it.
struct DlgDate
{
    qint16 wYear = 0;
    qint16 wMonth = 0;
    qint16 wDayOfWeek = 0;
    qint16 wDay = 0;
    qint16 wHour = 0;
    qint16 wMinute = 0;
    qint16 wSecond = 0;
    qint16 wMilliseconds = 0;
};

// Date choice; nonzero when a date was chosen (year, month and day are then set).
qint32 Call_dlg111(QWidget* owner, DlgDate& date);

// Colour choice; nonzero when chosen. nColor is 0x00BBGGRR, written back.
qint32 Fd3ChooseColor(QWidget* owner, qint32& nColor, Host::CustomColors& custColors);

// File choice; filterPairs holds description, pattern, ... The empty text = cancelled.
QString Fd3FileDlg(QWidget* owner, qint32 nFlags, const QStringList& filterPairs,
                   const QString& strInitialFile, const QString& strTitle);

// Folder choice; the empty text = cancelled.
QString Fd3FolderDlg(QWidget* owner, const QString& strTitle);

// The operating system's name, for example "Debian GNU/Linux 12 (bookworm)".
QString GetOsInfo();
