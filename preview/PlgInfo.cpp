/*
 * Reduces a parsed plug-in to a flat record of numbers, then gives that record out either as bytes
 * or as lines of text. Both outputs use the record's fields alone and need no plug-in.
 */
#include "preview/PlgInfo.h"

#include "preview/TicketPlugin.h"

#include <QtEndian>

#include <array>

PlgInfo PlgInfo::of(const TicketPlugin& plugin)
{
    using F = TicketTemplate::Field;
    // All fields start at 0, so a plug-in without a coding keeps 0 for the route and stop ranges
    // and the route mode.
    PlgInfo info;
    info.Reserved = TicketPlugin::FormatVersion;
    info.Width = plugin.size.width();
    info.Height = plugin.size.height();
    info.CanDate =
        plugin.uses({F::Date, F::Year, F::Month, F::Day, F::Weekday, F::Era, F::EraYear}) ? 1 : 0;
    info.CanTime = plugin.uses({F::Time, F::Hour, F::Minute, F::Second}) ? 1 : 0;
    info.CanRoute = plugin.uses({F::Route}) ? 1 : 0;
    info.CanStopName = plugin.uses({F::Stop}) ? 1 : 0;
    info.BarcodeCount = plugin.barcodeCount();
    // Derived from the count, so the flag and the count cannot disagree.
    info.CanBarcode = info.BarcodeCount > 0 ? 1 : 0;
    if (plugin.coding) {
        info.RouteMax = plugin.coding->routeMax;
        info.BarcodeRouteMode = plugin.coding->routeMode == TicketPlugin::RouteMode::Serial ? 1 : 0;
        info.StopFrom = plugin.coding->stopFrom;
        info.StopTo = plugin.coding->stopTo;
    }
    info.CorpCount = qint32(plugin.companies.size());
    return info;
}

QByteArray PlgInfo::toBytes() const
{
    // The order here is the byte layout: field i lies at offset 4 * i, so RouteMax, at index 9,
    // starts at byte 36. Fourteen fields of 4 bytes fill ByteSize exactly; a field added here
    // needs ByteSize raised too, or the loop writes past the buffer.
    const std::array<qint32, 14> fields = {
        Reserved,   Width,        Height,   CanDate,          CanTime,  CanRoute, CanStopName,
        CanBarcode, BarcodeCount, RouteMax, BarcodeRouteMode, StopFrom, StopTo,   CorpCount};
    QByteArray bytes(ByteSize, '\0');
    for (std::size_t i = 0; i < fields.size(); ++i)
        qToLittleEndian(fields[i], bytes.data() + 4 * i);
    return bytes;
}

QStringList PlgInfo::propertyLines() const
{
    const auto can = [](qint32 flag) {
        // Only exactly 1 counts as able; any other value reads as not able.
        return flag == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
    };
    QStringList lines;
    lines << QStringLiteral("日付の印字 ") + can(CanDate);
    lines << QStringLiteral("時刻の印字 ") + can(CanTime);
    lines << QStringLiteral("系統番号の印字 ") + can(CanRoute);
    lines << QStringLiteral("停名の印字 ") + can(CanStopName);
    lines << QStringLiteral("バーコード印字 ") + can(CanBarcode);
    // These four lines appear only with a barcode, so the list has ten lines with one and six
    // without.
    if (CanBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(BarcodeCount);
        lines << QStringLiteral("バーコード系統方式 ") +
                     (BarcodeRouteMode == 1 ? QStringLiteral("---> 連番式")
                                            : QStringLiteral("---> 系統番号＋往復フラグ"));
        lines << QStringLiteral("設定可能な系統範囲 ") + QStringLiteral("---> 1 ～ ") +
                     QString::number(RouteMax);
        lines << QStringLiteral("停留所認識範囲 ---> ") + QString::number(StopFrom) +
                     QStringLiteral(" ～ ") + QString::number(StopTo);
    }
    // The record has no flag for companies; one name is already enough for 可能.
    lines << QStringLiteral("社名切り替え:") +
                 (CorpCount >= 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    return lines;
}
