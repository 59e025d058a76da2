#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

// The control panel as the automatic running sees and works it: the route and the stop
// shown, and three of its buttons, "送り" of the voice group, "データ送り" and the state of
// "表示消去". A press is a click on the panel's own button, refused (false) where the
// button is disabled. The broadcast file's place is lined up with the stop shown without
// a word.
class AutoPanel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The rows of the route last set; 0 before the first set.
    virtual int rowCount() const = 0;
    // The stop shown, counted from 1; 0 before the first set.
    virtual int shownRow() const = 0;
    virtual QStringList stopNames() const = 0;
    // The route number as the file names write it ("12" for 00012), and the fare folder.
    virtual QString routeNumber() const = 0;
    virtual QString fareFolder() const = 0;
    virtual bool erased() const = 0;

    // "送り" can be pressed now.
    virtual bool canAnnounce() const = 0;
    virtual bool announce() = 0;
    virtual bool step() = 0;

    // The broadcast file's DataFlag of each row, and the voice group's place in it (0
    // before the first row).
    virtual std::vector<qint16> announcementFlags() const = 0;
    virtual int announcementIndex() const = 0;
    virtual void seekAnnouncement(int index) = 0;

Q_SIGNALS:
    // A route set has loaded its files; stopShown follows with its first stop.
    void routeSet();
    void stopShown(int row);
    void eraseChanged(bool on);
};
