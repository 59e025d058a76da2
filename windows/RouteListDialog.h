#pragma once

#include "route/RouteList.h"

#include <QDialog>

#include <optional>
#include <vector>

class QTreeWidget;

// The route list: the routes of the fare folder, each with its number, its first and last
// stop and its number of stops, to choose one from (a double-click, Enter or "設定"). A
// file that gives no stops shows why; choosing it lets the route set say so.
class RouteListDialog final : public QDialog
{
public:
    // folder as the user knows it (shown above the list); entries as RouteList reads them.
    RouteListDialog(const QString& folder, std::vector<RouteList::Entry> entries, QWidget* parent);

    // The route chosen, once the dialog was accepted.
    std::optional<qint32> chosen() const;

    // The list starts at this route when it is listed (the route set now), else at the first.
    void setCurrentRoute(qint32 number);

    static const QString Title; // "系統一覧"

private:
    std::vector<RouteList::Entry> m_entries;
    QTreeWidget* m_list;
};
