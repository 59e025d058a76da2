#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The answer to one remote request: whether the unit did it, and when not, the text that
// says why (for a route set, the text of the box the panel would have shown).
struct RemoteAnswer
{
    bool ok = true;
    QString message;

    static RemoteAnswer refused(const QString& why) { return {false, why}; }
};

// What a remote caller can read of the unit.
struct UnitState
{
    QString route;     // the route digits of the last set, as entered; empty before it
    QString section;   // the starting section of the last set, in decimal; empty before it
    int stopIndex = 0; // the current stop, counted from 1; 0 before the first set
    int rowCount = 0;  // the stops of the route
    QString stopName;  // the current stop's name
    QList<int> fares;  // the 24 values the fare cells show, 0 for a dark cell
    bool erased = false;
    bool voiceAvailable = false;
    bool stopRequested = false; // a rider's stop request is lit ("次とまります")
    QList<int> childFares;      // fares with each fare cell's child fare
    int autoMode = 0;           // 0 by hand, 1 by the timetable, 2 by GPS
    int replaySpeed = 1;        // the timetable's, 1 to 60

    friend bool operator==(const UnitState&, const UnitState&) = default;
};

// The unit as remote calls drive it: each request does what the matching control of the
// control panel does, and is refused, with a text, where that control could not be used.
// Requests are made one at a time on the user-interface thread.
class RemoteUnit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The refusal of every request once the program has begun to end.
    static inline const QString EndingText = QStringLiteral("カリモアは終了するところです。");

    // Whether these are texts the panel could enter for a set (an answer that says why
    // not); nothing is pressed.
    virtual RemoteAnswer checkRoute(const QString& routeDigits,
                                    const QString& sectionText) const = 0;
    // "リセット" with these route digits and this section text.
    virtual RemoteAnswer setRoute(const QString& routeDigits, const QString& sectionText) = 0;
    // "データ送り" (+1) or "データ戻し" (-1).
    virtual RemoteAnswer step(int direction) = 0;
    // The voice group's "送り" (+1) or "戻し" (-1).
    virtual RemoteAnswer announce(int direction) = 0;
    // The voice group's "■".
    virtual RemoteAnswer stopSpeech() = 0;
    // "表示消去" into the given state.
    virtual RemoteAnswer setErase(bool on) = 0;
    // Backlight 0 "OFF", 1 "ON1", 2 "ON2".
    virtual RemoteAnswer setBacklight(int mode) = 0;
    // A rider's "降車ボタン".
    virtual RemoteAnswer requestStop() = 0;
    // The automatic running: 0 off, 1 by the timetable, 2 by GPS; speed 1 to 60 for the
    // timetable, 0 to keep it.
    virtual RemoteAnswer setAutoMode(int mode, int speed) = 0;

    virtual UnitState state() const = 0;

Q_SIGNALS:
    // A stop was displayed (by any request or any click), row index counted from 1.
    void stopShown(int index, const QString& name);
    // Something else that state() reports may have changed.
    void stateChanged();
    // The automatic running stepped to row index: "announcement", "arrival" or "passing".
    void autoStep(int index, const QString& reason);
};
