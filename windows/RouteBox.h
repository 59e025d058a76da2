#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The control panel's route box: the keypad's route display and the list face's route
// digit lists with their caption. A right-click on any part of it opens the route list.
// Its tool tip says so and, after a route set that found no fare file, also tells the
// set's message, the file looked for and its folder, so the user sees where to put it.
class RouteBox final : public QObject
{
public:
    // parts are the box's widgets (a list's viewport is watched with it); openList is
    // called for a right-click on any of them.
    RouteBox(const QList<QWidget*>& parts, std::function<void()> openList, QObject* parent);

    // A failure to tell in the tool tip, above the key hint; the empty text for none.
    void showFailure(const QString& text);
    QString toolTip() const;

    static const QString Hint; // "右クリック、F2: 系統一覧"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_parts;
    std::function<void()> m_openList;
    QString m_toolTip;
};
