#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QWidget;

// The one narrow seam between the program and the services of its desktop: message
// boxes, the dialogs of the companion library, the file manager, the clock and the
// blocking waits. The program uses QtHost; tests install a scripted host instead
// (tests/support/ScriptedHost.h) and assert the texts, titles, icons and buttons.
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

    // Wall-clock date and time.
    virtual QDateTime now() const = 0;

    // Monotonic milliseconds, for pacing animations.
    virtual qint64 monotonicMs() const = 0;

    // Blocks the caller for ms milliseconds. Windows keep repainting and timers run,
    // but no user input is handled until the wait ends.
    virtual void wait(int ms) = 0;

    // Blocks the caller like wait() until done() returns true (checked at least every
    // pollMs milliseconds) or timeoutMs has passed. Returns done().
    virtual bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs = 5) = 0;

    // The host in use; QtHost unless a test has installed another.
    static Host& current();

    // Installs host (not owned) for the lifetime of a Scoped. Scopes nest: each one ends
    // while the host it installed is the current one, which it asserts.
    class Scoped
    {
    public:
        explicit Scoped(Host& host);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Host* m_installed;
        Host* m_previous;
    };
};
