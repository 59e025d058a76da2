#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

struct TicketPlugin;

// The ticket plug-in capability record: fourteen signed 32-bit fields, 56 bytes little
// endian at offsets 0, 4, ..., 52 in the order below.
struct PlgInfo
{
    qint32 Reserved = 0; // offset 0: the plug-in format version; not read by the program
    qint32 Width = 0;
    qint32 Height = 0;
    qint32 CanDate = 0;
    qint32 CanTime = 0;
    qint32 CanRoute = 0;
    qint32 CanStopName = 0;
    qint32 CanBarcode = 0;
    qint32 BarcodeCount = 0;
    qint32 RouteMax = 0;
    qint32 BarcodeRouteMode = 0; // 1: serial number; otherwise route number + round-trip flag
    qint32 StopFrom = 0;
    qint32 StopTo = 0;
    qint32 CorpCount = 0;

    static constexpr int ByteSize = 56;

    // The record of a plug-in that has been read.
    static PlgInfo of(const TicketPlugin& plugin);

    // The 56 bytes of the record.
    QByteArray toBytes() const;

    // The plug-in's property list as the options window shows it, one entry a line: the
    // five print capabilities, then with a barcode its count, route mode, route range
    // and stop range, and last the company line.
    QStringList propertyLines() const;
};
