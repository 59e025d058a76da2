#pragma once

#include "base/Clock.h"
#include "base/Waits.h"
#include "companion/Host.h"

#include <QList>
#include <QQueue>

#include <functional>

// The desktop for tests, installed as the host, the clock and the waits for its lifetime:
// every message box and dialog is recorded and answered from a script, the clock is fixed
// and only moves when the program waits (or the test advances it), and no wait takes real
// time. The three stay in one object because the waits move the clock.
class ScriptedHost final : public Host, public Clock, public Waits
{
public:
    struct Message
    {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };
    struct DigitDialogAnswer
    {
        qint32 result = 1;
        qint16 zeroMode = 0;
        qint16 shift = 0;
        qint16 fillZero = 0;
    };
    struct DigitDialogCall
    {
        qint16 keta;
        qint16 zeroMode;
        qint16 shift;
        qint16 fillZero;
    };

    ScriptedHost();

    // Scripted answers, consumed in order. Without a scripted answer a message box
    // answers Ok (or No for a question) and a dialog is cancelled.
    QQueue<Answer> answers;
    QQueue<DigitDialogAnswer> digitAnswers;
    QQueue<QDate> dateAnswers;   // an invalid date cancels
    QQueue<qint32> colorAnswers; // -1 cancels
    QQueue<QString> fileAnswers;
    QQueue<QString> folderAnswers;

    // What the program asked for.
    QList<Message> messages;
    QList<DigitDialogCall> digitCalls;
    QStringList textDialogs;
    QStringList fileDialogTitles;
    QList<QStringList> fileDialogFilters;
    QStringList folderDialogTitles;
    QStringList openedFolders;
    QList<int> waits;
    int colorDialogs = 0;

    // Called inside every wait(), with the fake clock already moved on.
    std::function<void(int ms)> onWait;
    // Called inside every message box, after it was recorded: while a real box stands
    // open, events other than input still run.
    std::function<void(const Message& message)> onMessage;
    // Called for every poll step of waitUntil(), with the fake clock already moved on.
    std::function<void(int ms)> onAdvance;

    QDateTime clock; // now() returns this
    qint64 monotonic = 0;

    void advance(qint64 ms);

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
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    void wait(int ms) override;
    bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) override;

private:
    Host::Scoped m_scope;
    Clock::Scoped m_clockScope;
    Waits::Scoped m_waitsScope;
};
