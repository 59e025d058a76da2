/*
 * Answers the ticket plug-in calls by reading the file through the one shared TicketPluginFile and
 * handing the result to PlgInfo or TicketPainter. Each read gives either a plug-in or a refusal,
 * so ok() is checked before value() is used.
 */
#include "preview/Fd4.h"

#include "preview/TicketPainter.h"
#include "preview/TicketPluginFile.h"

#include <QComboBox>

qint32 FD4_GetPlgInfo(const QString& strPlgFile, PlgInfo& info)
{
    const auto read = TicketPluginFile::shared().read(strPlgFile);
    if (!read->ok())
        return 0;
    info = PlgInfo::of(read->value());
    return 1;
}

void FD4_SetPlgComment(const QString& strPlgFile, QString& remarks)
{
    const auto read = TicketPluginFile::shared().read(strPlgFile);
    if (read->ok())
        remarks = read->value().remarks.join(QLatin1Char('\n'));
}

// Appends without clearing, so a second call with the same list repeats the names.
void FD4_SetCorpAddList(const QString& strPlgFile, QStringList& list)
{
    const auto read = TicketPluginFile::shared().read(strPlgFile);
    if (read->ok())
        list += read->value().companies;
}

void FD4_DrawSeiriken(const QString& strPlgFile, QImage& surface, const QString& strStopName,
                      const QString& strDate, const QString& strTime, qint32 nRoute,
                      qint16 nTicketNo, qint16 nIndex, qint16 nCorp)
{
    // Returns before the file is read, so an empty path leaves the surface as it was instead of
    // drawing a refusal.
    if (strPlgFile.isEmpty() || surface.isNull())
        return;
    TicketPluginFile& store = TicketPluginFile::shared();
    const auto read = store.read(strPlgFile);
    if (!read->ok()) {
        TicketPainter::drawRefusal(surface, lineMessage(read->refusal()));
        return;
    }
    FarePanel::TicketPreviewData data;
    data.stopName = strStopName;
    data.dateText = strDate;
    data.timeText = strTime;
    data.routeNumber = nRoute;
    data.ticketNo = nTicketNo;
    data.nIndex = nIndex;
    data.companyIndex = nCorp;
    TicketPainter::Options options;
    // The cache belongs to the shared store, not to this call, so it outlives a single drawing.
    options.cache = &store.drawCache();
    TicketPainter::draw(read->value(), surface, data, options);
}

QString ticketPluginRefusal(const QString& strPlgFile)
{
    const auto read = TicketPluginFile::shared().read(strPlgFile);
    return read->ok() ? QString() : lineMessage(read->refusal());
}
