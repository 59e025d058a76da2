#include "base/ByteString.h"
#include "base/Cp932.h"

#include <QTest>

class TestCp932 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void undecodableBytes();
    void unencodable();
    void lenB_data();
    void lenB();
    void midB_data();
    void midB();
};

void TestCp932::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("AB1") << QByteArray("AB1");
    QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
    QTest::newRow("ibm extension") << QStringLiteral("丨") << QByteArray("\xFA\x68");
    QTest::newRow("kana and kanji")
        << QStringLiteral("次は駅前") << QByteArray("\x8E\x9F\x82\xCD\x89\x77\x91\x4F");
    QTest::newRow("half-width kana") << QStringLiteral("ｱｲ") << QByteArray("\xB1\xB2");
}

void TestCp932::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Cp932::encode(text).value_or(QByteArray("<none>")), bytes);
    QCOMPARE(Cp932::decode(bytes), text);
}

void TestCp932::undecodableBytes()
{
    // A lone lead byte at the end and an unassigned byte both become U+FFFD.
    QCOMPARE(Cp932::decode(QByteArray("A\x82")), QStringLiteral("A\uFFFD"));
    QCOMPARE(Cp932::decode(QByteArray("\xA0"
                                      "B")),
             QStringLiteral("\uFFFDB"));
}

void TestCp932::unencodable()
{
    QVERIFY(!Cp932::encode(QStringLiteral("a😀b")).has_value());
    QCOMPARE(Cp932::encodeLossy(QStringLiteral("a😀b")), QByteArray("a?b"));
    QCOMPARE(Cp932::encodeLossy(QStringLiteral("a€b")), QByteArray("a?b"));
}

void TestCp932::lenB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("half-width") << QStringLiteral("ABC") << 3;
    QTest::newRow("full-width") << QStringLiteral("市役所前") << 8;
    QTest::newRow("mixed") << QStringLiteral("JR駅") << 4;
}

void TestCp932::lenB()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(LenB_ASCII(text), bytes);
}

void TestCp932::midB_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("piece");
    QTest::newRow("first full-width") << QStringLiteral("市役所") << 1 << 2 << QStringLiteral("市");
    QTest::newRow("third full-width") << QStringLiteral("市役所") << 5 << 2 << QStringLiteral("所");
    QTest::newRow("two half-width") << QStringLiteral("ABCDE") << 3 << 2 << QStringLiteral("CD");
    QTest::newRow("odd last byte") << QStringLiteral("ABCDE") << 5 << 2 << QStringLiteral("E");
    QTest::newRow("beyond end") << QStringLiteral("AB") << 3 << 2 << QString();
    QTest::newRow("cut through") << QStringLiteral("A市") << 1 << 2 << QStringLiteral("A\uFFFD");
    QTest::newRow("zero count") << QStringLiteral("AB") << 1 << 0 << QString();
}

void TestCp932::midB()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QString, piece);
    QCOMPARE(MidB_ASCII(text, start, count), piece);
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
