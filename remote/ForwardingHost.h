#pragma once

#include "companion/Host.h"

// A host that hands every request on to another host. The remote control's box capture
// derives from it and changes only what it is for, so that the desktop's own host (or a
// test's scripted one) still answers everything else.
class ForwardingHost : public Host
{
public:
    // target must outlive this host.
    explicit ForwardingHost(Host& target)
        : m_target(target)
    {
    }

    Answer messageBox(QWidget* owner, const QString& text, const QString& title, Icon icon,
                      Buttons buttons) override;
    qint32 digitSettingsDialog(QWidget* owner, qint16 nKeta, qint16& zeroMode, qint16& shift,
                               qint16& fillZero) override;
    void textDialog(QWidget* owner, qint32 mode, const QString& text) override;
    bool dateDialog(QWidget* owner, QDate& date) override;
    bool colorDialog(QWidget* owner, qint32& color, CustomColors& custom) override;
    QString fileDialog(QWidget* owner, const QStringList& filterPairs, const QString& initialFile,
                       const QString& title) override;
    QString folderDialog(QWidget* owner, const QString& title) override;
    void openFolder(const QString& path) override;

protected:
    Host& target() const { return m_target; }

private:
    Host& m_target;
};
