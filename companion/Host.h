#pragma once

#include "base/Installed.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class QWidget;

// The one narrow seam between the program and the dialogs of its desktop: message boxes,
// the dialogs of the companion library and the file manager. (The clock and the blocking
// waits are seams of their own: base/Clock.h, base/Waits.h.) The program uses
// QtHost; tests install a scripted host instead (tests/support/ScriptedHost.h) and assert
// the texts, titles, icons and buttons.
class Host
{
public:
    enum class Icon
    {
        None,
        Critical,
        Question,
        Exclamation,
        Information
    };
    enum class Buttons
    {
        Ok,
        YesNo
    };
    enum class Answer
    {
        Ok,
        Yes,
        No
    };

    // Custom colour table shared by every colour choice (kept in the settings file).
    using CustomColors = std::array<qint32, 17>;

    virtual ~Host() = default;

    // A modal message box. An empty title means the program's own title.
    virtual Answer messageBox(QWidget* owner, const QString& text, const QString& title, Icon icon,
                              Buttons buttons) = 0;

    // Digit settings dialog (companion Call_dlg100): edits zero mode, shift and zero fill
    // of a digit row of nKeta cells. Returns 1 when confirmed. The three numbers are
    // written back whatever the result.
    virtual qint32 digitSettingsDialog(QWidget* owner, qint16 nKeta, qint16& zeroMode,
                                       qint16& shift, qint16& fillZero) = 0;

    // Text dialog (companion Call_dlg110); returns when it is closed.
    virtual void textDialog(QWidget* owner, qint32 mode, const QString& text) = 0;

    // Date choice (companion Call_dlg111). True when a date was chosen.
    virtual bool dateDialog(QWidget* owner, QDate& date) = 0;

    // Colour choice (companion Fd3ChooseColor); colour as 0x00BBGGRR. True when chosen;
    // only then are color and the custom colours written back.
    virtual bool colorDialog(QWidget* owner, qint32& color, CustomColors& custom) = 0;

    // File choice (companion Fd3FileDlg). filterPairs holds description, pattern,
    // description, pattern, ... The empty text means cancelled.
    virtual QString fileDialog(QWidget* owner, const QStringList& filterPairs,
                               const QString& initialFile, const QString& title) = 0;

    // Folder choice (companion Fd3FolderDlg). The empty text means cancelled.
    virtual QString folderDialog(QWidget* owner, const QString& title) = 0;

    // Shows a folder in the system's file manager. No shell is involved.
    virtual void openFolder(const QString& path) = 0;

    // The host in use; QtHost unless a test has installed another.
    static Host& current();

    // Installs a host (not owned) for the lifetime of a Scoped; scopes nest, and each
    // asserts that the host it removes is the one it installed.
    using Scoped = Installed<Host>::Scoped;
};
