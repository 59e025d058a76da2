/*
 * Declares the Host that Host::current() falls back on while no other is installed. It has no
 * fields, so one object can serve all callers one call after another, even nested ones; results
 * leave through return values and reference parameters, and nothing is remembered for the next
 * call.
 */
#pragma once

#include "companion/Host.h"

// The desktop's own dialogs: Qt message boxes and dialogs, and QDesktopServices for the
// file manager.
class QtHost final : public Host
{
public:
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
};
