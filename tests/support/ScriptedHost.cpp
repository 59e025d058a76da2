/*
 * Plays the host's dialogs and clock from a script, without opening a window or sleeping. Dialog
 * calls take the next queued answer, and an empty queue gives a default or a cancel. Waiting moves
 * the simulated time through advance() and then runs the test's callback, which can change what
 * the waiting code sees.
 */
#include "ScriptedHost.h"

#include "base/ModalSection.h"

ScriptedHost::ScriptedHost()
    : clock(QDate(2008, 1, 11), QTime(9, 5, 7))
    , m_scope(*this)
    , m_clockScope(*this)
    , m_waitsScope(*this)
{
}

void ScriptedHost::advance(qint64 ms)
{
    // Both clocks move together, so elapsed time and time of day agree.
    monotonic += ms;
    clock = clock.addMSecs(ms);
}

Host::Answer ScriptedHost::messageBox(QWidget*, const QString& text, const QString& title,
                                      Icon icon, Buttons buttons)
{
    // While a real box stands open events run, here those of onMessage.
    const ModalSection section;
    messages.append({text, title, icon, buttons});
    if (onMessage)
        onMessage(messages.last());
    // Looked at after onMessage, so the callback can still queue the answer to this very box.
    if (!answers.isEmpty())
        return answers.dequeue();
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

qint32 ScriptedHost::digitSettingsDialog(QWidget*, qint16 nKeta, qint16& zeroMode, qint16& shift,
                                         qint16& fillZero)
{
    digitCalls.append({nKeta, zeroMode, shift, fillZero});
    // Without a queued answer the caller's three values stay untouched.
    if (digitAnswers.isEmpty())
        return 0;
    const DigitDialogAnswer a = digitAnswers.dequeue();
    zeroMode = a.zeroMode;
    shift = a.shift;
    fillZero = a.fillZero;
    return a.result;
}

void ScriptedHost::textDialog(QWidget*, qint32, const QString& text)
{
    textDialogs.append(text);
}

bool ScriptedHost::dateDialog(QWidget*, QDate& date)
{
    if (dateAnswers.isEmpty())
        return false;
    // A queued invalid date plays a cancel: it is used up and the caller's date stays.
    const QDate answer = dateAnswers.dequeue();
    if (!answer.isValid())
        return false;
    date = answer;
    return true;
}

bool ScriptedHost::colorDialog(QWidget*, qint32& color, CustomColors& custom)
{
    ++colorDialogs;
    if (colorAnswers.isEmpty())
        return false;
    const qint32 answer = colorAnswers.dequeue();
    // A negative entry plays a cancel, leaving the colour and the custom colours unchanged.
    if (answer < 0)
        return false;
    color = answer;
    custom[0] = answer; // as a real dialog would remember it
    return true;
}

QString ScriptedHost::fileDialog(QWidget*, const QStringList& filterPairs, const QString&,
                                 const QString& title)
{
    fileDialogTitles.append(title);
    fileDialogFilters.append(filterPairs);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString ScriptedHost::folderDialog(QWidget*, const QString& title)
{
    folderDialogTitles.append(title);
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

void ScriptedHost::openFolder(const QString& path)
{
    openedFolders.append(path);
}

QDateTime ScriptedHost::now() const
{
    return clock;
}

qint64 ScriptedHost::monotonicMs() const
{
    return monotonic;
}

void ScriptedHost::wait(int ms)
{
    const ModalSection section;
    waits.append(ms);
    // A negative wait is recorded as given but cannot turn the clocks back.
    advance(std::max(ms, 0));
    if (onWait)
        onWait(ms);
}

bool ScriptedHost::waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    const ModalSection section;
    // At least 1 ms per step, or a poll of 0 would never reach the timeout.
    const int step = std::max(pollMs, 1);
    // A condition already met costs no time. Steps are not shortened at the end: timeout 100 with
    // poll 30 advances 120 ms.
    for (int waited = 0; !done() && waited < timeoutMs; waited += step) {
        advance(step);
        if (onAdvance)
            onAdvance(step);
    }
    // Asked once more, so a condition met during the last step still counts.
    return done();
}
