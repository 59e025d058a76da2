/*
 * Passes each request unchanged to the target host and hands back its result. Reference
 * parameters, such as the date or the colour, go straight through, so whatever the target writes
 * lands in the caller's variables. A derived class overrides the requests it wants to change and
 * can still call the version here to reach the target, as CallGate does while it counts.
 */
#include "remote/ForwardingHost.h"

Host::Answer ForwardingHost::messageBox(QWidget* owner, const QString& text, const QString& title,
                                        Icon icon, Buttons buttons)
{
    return m_target.messageBox(owner, text, title, icon, buttons);
}

qint32 ForwardingHost::digitSettingsDialog(QWidget* owner, qint16 nKeta, qint16& zeroMode,
                                           qint16& shift, qint16& fillZero)
{
    return m_target.digitSettingsDialog(owner, nKeta, zeroMode, shift, fillZero);
}

void ForwardingHost::textDialog(QWidget* owner, qint32 mode, const QString& text)
{
    m_target.textDialog(owner, mode, text);
}

bool ForwardingHost::dateDialog(QWidget* owner, QDate& date)
{
    return m_target.dateDialog(owner, date);
}

bool ForwardingHost::colorDialog(QWidget* owner, qint32& color, CustomColors& custom)
{
    return m_target.colorDialog(owner, color, custom);
}

QString ForwardingHost::fileDialog(QWidget* owner, const QStringList& filterPairs,
                                   const QString& initialFile, const QString& title)
{
    return m_target.fileDialog(owner, filterPairs, initialFile, title);
}

QString ForwardingHost::folderDialog(QWidget* owner, const QString& title)
{
    return m_target.folderDialog(owner, title);
}

void ForwardingHost::openFolder(const QString& path)
{
    m_target.openFolder(path);
}
