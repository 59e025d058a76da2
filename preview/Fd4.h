#pragma once

#include "preview/PlgInfo.h"

#include <QString>
#include <QStringList>

class QImage;

// The ticket plug-in calls of the companion library, over the plug-in files of
// docs/ticket-plugin.md. Each call reads the plug-in through TicketPluginFile, so a file is
// parsed once and again only when it changes.

// Fills info and returns 1 for a usable plug-in; 0 (info untouched) for no usable one.
qint32 FD4_GetPlgInfo(const QString& strPlgFile, PlgInfo& info);

// Puts the plug-in's remarks, one line each, into remarks: the text the options window holds
// and its remarks box shows, whether or not the box is built yet. Untouched for no usable
// plug-in.
void FD4_SetPlgComment(const QString& strPlgFile, QString& remarks);

// Adds the plug-in's company names to the list. Untouched for no usable plug-in.
void FD4_SetCorpAddList(const QString& strPlgFile, QStringList& list);

// Draws the ticket for one stop onto surface (the preview's bitmap, at its device pixel
// ratio). nCorp is the chosen company, -1 none. A plug-in that has become unusable since
// it was chosen (edited on disk, removed) gives a white ticket with the reason written on
// it; an empty path draws nothing.
void FD4_DrawSeiriken(const QString& strPlgFile, QImage& surface, const QString& strStopName,
                      const QString& strDate, const QString& strTime, qint32 nRoute,
                      qint16 nTicketNo, qint16 nIndex, qint16 nCorp);

// Why the plug-in at a path cannot be used ("12 行目: ..."); empty when it can.
QString ticketPluginRefusal(const QString& strPlgFile);
