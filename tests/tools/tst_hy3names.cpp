// hy3 check and the names file beside a fare file: how many rows it gives, each row the
// unit would leave out and why, and each name that is no stop of the fare file.

#include "route/FareFile.h"
#include "route/StopNamesFile.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

ToolRun hy3(const QStringList& args)
{
    return runTool(QStringLiteral(HY3_EXECUTABLE), args);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

class tst_Hy3Names : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void check_data();
    void check();
};

void tst_Hy3Names::check_data()
{
    QTest::addColumn<QByteArray>("names"); // empty: no names file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("said"); // lines after the fare file's own

    QTest::newRow("no names file: nothing said") << QByteArray() << 0 << QStringList{};
    QTest::newRow("whole") << StopNamesFile::encode(
                                  {{"駅前", "えきまえ", "Ekimae"}, {"終点", "しゅうてん", ""}})
                           << 0 << QStringList{"停留所名 12names.csv: 2 行（かな 2、英語 1）"};
    QTest::newRow("a bad row and a name that is no stop")
        << QByteArray("\xEF\xBB\xBF駅前,えきまえ,Ekimae\r\n駅,まえ,x,y\r\n市役所,しやくしょ,\r\n")
        << 1
        << QStringList{"停留所名 12names.csv: 2 行（かな 2、英語 1）",
                       "  2行目: 欄は3つ（停留所名,かな,英語名）です。4つあります（使いません）",
                       "  「市役所」は運賃データの停留所にありません"};
    QTest::newRow("UTF-8 without its mark")
        << QByteArray("駅前,えきまえ,Ekimae\n") << 1
        << QStringList{"停留所名 12names.csv: UTF-8 で書かれているようですが、先頭に BOM がありま"
                       "せん。UTF-8 なら BOM 付きで、でなければ Shift-JIS で保存してください"};
}

void tst_Hy3Names::check()
{
    QFETCH(QByteArray, names);
    QFETCH(int, exitCode);
    QFETCH(QStringList, said);

    QTemporaryDir dir;
    std::vector<RouteRow> rows(3);
    rows[0].StopName = QStringLiteral("駅前");
    rows[1].StopName = QStringLiteral("駅前～東口"); // as code page 932 reads 81 60
    rows[2].StopName = QStringLiteral("終点");
    QVERIFY(write(dir.filePath("12.hy3"), FareFile::encode(rows).bytes));
    if (!names.isEmpty())
        QVERIFY(write(dir.filePath("12names.csv"), names));

    const ToolRun run = hy3({"check", dir.filePath("12.hy3")});
    QCOMPARE(run.exitCode, exitCode);
    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.takeFirst().startsWith("OK: 3 行"), qPrintable(run.out));
    QCOMPARE(lines, said);
}

QTEST_GUILESS_MAIN(tst_Hy3Names)
#include "tst_hy3names.moc"
