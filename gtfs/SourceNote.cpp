/*
 * Builds the text of the source note in memory, reading and writing no file. section() turns one
 * import into a block of labelled lines, leaving out optional facts that are empty, and appended()
 * joins such a block to the bytes of the existing note.
 */
#include "gtfs/SourceNote.h"

namespace SourceNote {

namespace {

// YYYYMMDD as YYYY-MM-DD; anything else as the feed wrote it.
QString date(const QString& yyyymmdd)
{
    // A string that is no real date is returned unchanged: "20240401" gives 2024-04-01, but
    // "20240231" stays as it is, and so does an empty one.
    const QDate d = QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d.toString(Qt::ISODate) : yyyymmdd;
}

} // namespace

QString section(const QString& feedName, const GtfsImport::FeedInfo& feed, const QString& licence,
                const QDate& day, const std::vector<Made>& made)
{
    QString text = QStringLiteral("■ GTFS データからの取込（%1）\n").arg(day.toString(Qt::ISODate));
    text += QStringLiteral("データ: %1\n").arg(feedName);
    if (!feed.publisher.isEmpty())
        text += QStringLiteral("発行者: %1%2\n")
                    .arg(feed.publisher, feed.publisherUrl.isEmpty()
                                             ? QString()
                                             : QStringLiteral("（%1）").arg(feed.publisherUrl));
    for (const QString& agency : feed.agencies)
        text += QStringLiteral("事業者: %1\n").arg(agency);
    if (!feed.version.isEmpty())
        text += QStringLiteral("版: %1\n").arg(feed.version);
    // One known end is enough for the line; the other side of the ～ is then blank.
    if (!feed.startDate.isEmpty() || !feed.endDate.isEmpty())
        text +=
            QStringLiteral("有効期間: %1 ～ %2\n").arg(date(feed.startDate), date(feed.endDate));
    // The user's licence wins over the feed's, which is marked as the feed's own statement.
    if (!licence.isEmpty())
        text += QStringLiteral("ライセンス: %1\n").arg(licence);
    else if (!feed.licence.isEmpty())
        text += QStringLiteral("ライセンス: %1（フィードの記載）\n").arg(feed.licence);
    else
        text +=
            QStringLiteral("ライセンス: フィードにも取込にも記載がありません。公開元の利用条件を"
                           "確かめてください\n");
    text += QStringLiteral("このデータから作ったファイル:\n");
    // Each later arg() fills the lowest marker left, so the direction must come before the trip.
    for (const Made& m : made)
        text += QStringLiteral("  %1: 系統 %2「%3」方向 %4、便 %5\n")
                    .arg(m.files.join(QStringLiteral("、")), m.routeId, m.routeTitle)
                    .arg(m.direction)
                    .arg(m.tripId);
    return text;
}

QByteArray appended(const QByteArray& old, const QString& section)
{
    QString text = QString::fromUtf8(old);
    if (text.trimmed().isEmpty())
        text = QStringLiteral(
            "このフォルダーのファイルのうち、下に挙げるものは公開データから作りました。"
            "データの利用条件に従い、出典を記します。\n");
    // Ends an unfinished last line first, so that one blank line separates the sections: "A"
    // becomes "A\n\n" before the new section.
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return (text + QLatin1Char('\n') + section).toUtf8();
}

} // namespace SourceNote
