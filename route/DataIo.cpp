#include "route/DataIo.h"

#include "base/RegularFile.h"
#include "route/FareFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

const QString DataIo::NoDataText = QStringLiteral("指定した系統のデータがありません...");
const QString DataIo::CountZeroText =
    QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
const QString DataIo::SectionTooLargeText = QStringLiteral(
    "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

QString DataIo::refusalText(const LoadRefusal& refusal)
{
    switch (refusal.reason) {
    case LoadFailure::NoData:
        return NoDataText;
    case LoadFailure::CountZero:
        return CountZeroText;
    case LoadFailure::SectionTooLarge:
        return SectionTooLargeText;
    case LoadFailure::NoAccess:
        return QStringLiteral("ファイルにアクセスできません。");
    case LoadFailure::DeviceError:
        return QStringLiteral("デバイス I/O エラーです。");
    case LoadFailure::Malformed:
    case LoadFailure::CellRefused:
        break;
    }
    // The format's and the table's own words.
    return refusal.detail;
}

QString DataIo::lookedForText(const LoadRefusal& refusal)
{
    if (refusal.reason != LoadFailure::NoData || refusal.detail.isEmpty())
        return {};
    const QFileInfo file(refusal.detail);
    return QStringLiteral("探したファイル: ") + file.fileName() + QStringLiteral("\nフォルダ: ") +
           QDir::toNativeSeparators(file.absolutePath());
}

bool DataIo::setCurIndex(qint16 index)
{
    if (index < 0 || index > m_rowCount - 1)
        return false;
    m_curIndex = index;
    return true;
}

qint32 DataIo::routeNumber(const QString& routeDigits)
{
    // Read like a typed number: blanks skipped, digits up to the first other character.
    qint64 number = 0;
    for (const QChar c : routeDigits) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        number = std::min<qint64>(number * 10 + (c.unicode() - '0'), 999'999'999);
    }
    return static_cast<qint32>(number);
}

QString DataIo::withSeparator(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    QString path = folder;
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path + QLatin1Char('/');
}

QString DataIo::fareFilePath(const QString& folder, const QString& routeDigits)
{
    return withSeparator(folder) + QString::number(routeNumber(routeDigits)) +
           QStringLiteral(".hy3");
}

QString DataIo::resolveFile(const QString& path)
{
    const QFileInfo exact(path);
    if (exact.exists())
        return path;
    // Data sets often come from systems that ignore the case of names.
    const QDir dir = exact.dir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(exact.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return path;
}

FareFileRead DataIo::readFareFile(const QString& path, qint16 section)
{
    // The route set holds the section within 1 to 300; below 1 would leave no current stop.
    section = std::max<qint16>(section, 1);
    const auto fail = [](LoadFailure failure, const QString& detail = QString()) {
        return FareFileRead(LoadRefusal{failure, 0, detail});
    };

    // Only a regular file is fare data: a folder is not, and a pipe or device would block
    // the read or never end. Nothing after the last record that could ever be stored is
    // read, and the buffer is sized by the file, never by a count inside it.
    const RegularFile::Read file = RegularFile::read(path, FareFile::MaxUsefulBytes);
    switch (file.status) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::Missing:
    case RegularFile::Status::NotRegular:
        // The file looked for, for the user to see where to put it.
        return fail(LoadFailure::NoData, path);
    case RegularFile::Status::OpenFailed:
        return fail(LoadFailure::NoAccess, file.errorString);
    case RegularFile::Status::ReadFailed:
        return fail(LoadFailure::DeviceError, file.errorString);
    }
    const QByteArray& bytes = file.bytes;

    const std::optional<qint16> count = FareFile::readCount(bytes);
    if (!count)
        return fail(LoadFailure::Malformed, FareFile::pastEndText());
    if (*count == 0)
        return fail(LoadFailure::CountZero);
    if (int(*count) - 1 < int(section))
        return fail(LoadFailure::SectionTooLarge);

    FareFile::Records records = FareFile::readRecords(bytes, *count);
    if (!records.ok())
        return fail(LoadFailure::Malformed, records.refusal().reason);
    return FareFileRows{*count, std::move(records.value())};
}

namespace {

QString cellErrorText(RouteTable::CellError error)
{
    switch (error) {
    case RouteTable::CellError::IndexOutOfRange:
        return QStringLiteral("インデックスが有効範囲にありません。");
    case RouteTable::CellError::Overflow:
        return QStringLiteral("オーバーフローしました。");
    case RouteTable::CellError::TypeMismatch:
        return QStringLiteral("型が一致しません。");
    case RouteTable::CellError::None:
        break;
    }
    return {};
}

} // namespace

LoadOutcome DataIo::load(const QString& folder, const QString& routeDigits, qint16 section)
{
    FareFileRead read = readFareFile(resolveFile(fareFilePath(folder, routeDigits)), section);
    if (!read.ok())
        return read.refusal();
    const FareFileRows& file = read.value();

    // Fill a fresh table and take it over only when every cell was stored, so that a
    // failed load leaves the previous route whole.
    RouteTable fresh;
    fresh.ClearTable();
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const int e = int(i) + 1;
        const RouteRow& row = file.rows[i];
        auto error = fresh.SetCell(e, RouteTable::NameColumn, row.StopName);
        if (error == RouteTable::CellError::None)
            error = fresh.SetCell(e, RouteTable::TicketColumn, qint64(row.TicketNo));
        for (int c = RouteTable::FirstValueColumn;
             c <= RouteTable::LastValueColumn && error == RouteTable::CellError::None; ++c)
            error = fresh.SetCell(
                e, c, qint64(row.Values[std::size_t(c - RouteTable::FirstValueColumn)]));
        if (error != RouteTable::CellError::None)
            return LoadRefusal{LoadFailure::CellRefused, e, cellErrorText(error)};
    }

    m_table = std::move(fresh);
    m_rowCount = file.count;
    m_curIndex = static_cast<qint16>(std::max<qint16>(section, 1) - 1);
    m_routeText = routeDigits;
    m_startSection = std::max<qint16>(section, 1);
    return Loaded{m_rowCount};
}
