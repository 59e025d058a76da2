/*
 * Works out how far a ticket must shrink for the panel, and finds a plug-in's problems by really
 * drawing it. warnings() draws into a throwaway image with the data from worstCase(), once per
 * company, and keeps only the findings the painter reports.
 */
#include "preview/TicketCheck.h"

#include "preview/TicketPainter.h"

#include <QImage>

#include <cmath>
#include <map>

namespace TicketCheck {

qreal panelScale(QSize ticket)
{
    // The tighter of the two directions decides, capped at 1 so that a small ticket is never
    // enlarged; qMax keeps a zero size from dividing by zero.
    const qreal fit = qMin(1.0, qMin(qreal(PanelArea.width()) / qMax(1, ticket.width()),
                                     qreal(PanelArea.height()) / qMax(1, ticket.height())));
    if (fit >= 1.0)
        return 1.0;
    // A 450×100 ticket fits at 0.513, and 1/2 is within a tenth of that, so 0.5 is used; a 300×100
    // one fits at 0.77, where 1/2 loses too much, so 0.77 stays. The 1e-9 keeps a rounding error
    // just above a whole number from moving to the next fraction.
    const qreal whole = 1.0 / std::ceil(1.0 / fit - 1e-9);
    return whole >= 0.9 * fit ? whole : fit;
}

FarePanel::TicketPreviewData worstCase(const TicketPlugin& plugin, int company)
{
    FarePanel::TicketPreviewData data;
    data.stopName = QStringLiteral("県立中央図書館・総合医療センター東口入口");
    data.dateText = QStringLiteral("12-28-2088"); // the system date's form; 令和70年
    data.timeText = QStringLiteral("18:58:58");
    data.routeNumber = plugin.coding ? plugin.coding->routeMax : 99999;
    const qint32 highest = plugin.coding ? plugin.coding->stopTo : 300;
    // Limited to 32767 before the cast, since a larger stop number would not fit in qint16.
    data.ticketNo = qint16(qMin(highest, qint32(32767)));
    data.nIndex = qint16(qMin(plugin.coding ? highest : 301, qint32(32767)));
    data.companyIndex = company;
    return data;
}

QStringList warnings(const TicketPlugin& plugin)
{
    // Keyed by line number, which puts the warnings in file order; those of one line keep the
    // order in which they were found.
    std::multimap<int, QString> found;
    const auto add = [&](int line, const QString& text) {
        const auto [from, to] = found.equal_range(line);
        for (auto i = from; i != to; ++i) {
            if (i->second == text)
                return;
        }
        found.emplace(line, text);
    };
    if (plugin.size.width() > PanelArea.width() || plugin.size.height() > PanelArea.height())
        add(plugin.sizeLine,
            QStringLiteral("券の大きさ %1×%2 は操作盤で実寸に見える %3×%4 を超えるので、縮めて"
                           "表示されます（実寸はダブルクリックか右クリックの「実寸で表示」で見ら"
                           "れます）")
                .arg(plugin.size.width())
                .arg(plugin.size.height())
                .arg(PanelArea.width())
                .arg(PanelArea.height()));
    // -1 stands for no company, so a plug-in without names is still drawn once.
    std::vector<int> companies = {-1};
    if (!plugin.companies.isEmpty()) {
        companies.clear();
        for (int i = 0; i < plugin.companies.size(); ++i)
            companies.push_back(i);
    }
    for (const int company : companies) {
        QImage image(plugin.size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled before drawing.
        image.fill(Qt::white);
        std::vector<TicketPainter::Finding> findings;
        TicketPainter::draw(plugin, image, worstCase(plugin, company), {}, &findings);
        for (const TicketPainter::Finding& f : findings)
            add(f.line, f.text);
    }
    QStringList lines;
    for (const auto& [line, text] : found)
        lines << QStringLiteral("%1 行目: %2").arg(line).arg(text);
    return lines;
}

} // namespace TicketCheck
