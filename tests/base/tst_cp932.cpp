/*
 * Checks the CP932 conversions in both directions, the functions that count and cut text by its
 * CP932 bytes, and the reading of bytes that may be UTF-8 or CP932. Each table-driven test takes
 * its rows from the slot with the same name and "_data", which Qt Test runs first. The last two
 * tests go over the same conversions again, in sequence on one thread and then on eight threads at
 * once.
 */
#include "base/ByteString.h"
#include "base/Cp932.h"

#include <QTest>

#include <thread>
#include <vector>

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
    void readBack_data();
    void readBack();
    void utf8OrCp932_data();
    void utf8OrCp932();
    void failedConversionLeavesNoState();
    void threadsConvertApart();
};

void TestCp932::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << QStringLiteral("AB1") << QByteArray("AB1");
    // CP932 as Windows maps it gives U+FF5E, the full-width tilde, for these bytes. The true wave
    // dash, U+301C, is another character and has its row in readBack_data.
    QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
    // CP932 has two codes for this character, so the row also fixes which of them encode must
    // choose: the one that begins with 0xFA.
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
    // The literal is split because B is a hex digit: "\xA0B" would be read as one escape.
    QCOMPARE(Cp932::decode(QByteArray("\xA0"
                                      "B")),
             QStringLiteral("\uFFFDB"));
}

void TestCp932::unencodable()
{
    QVERIFY(!Cp932::encode(QStringLiteral("a😀b")).has_value());
    // The emoji is a surrogate pair, two QChars in the string, yet it must leave one question
    // mark, not two.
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
    // J and R take one byte each and the kanji two, which makes 4.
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
    // Start counts bytes from 1. The three characters fill bytes 1-2, 3-4 and 5-6, so start 5 with
    // count 2 gives the third.
    QTest::newRow("third full-width") << QStringLiteral("市役所") << 5 << 2 << QStringLiteral("所");
    QTest::newRow("two half-width") << QStringLiteral("ABCDE") << 3 << 2 << QStringLiteral("CD");
    // Only byte 5 is left, so a count that runs past the end is cut short and is no error.
    QTest::newRow("odd last byte") << QStringLiteral("ABCDE") << 5 << 2 << QStringLiteral("E");
    QTest::newRow("beyond end") << QStringLiteral("AB") << 3 << 2 << QString();
    // The text is three bytes long. The first two are A and the lead byte of the kanji, and that
    // half decodes to U+FFFD.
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

void TestCp932::readBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back"); // null: no CP932 form
    QTest::newRow("plain") << QStringLiteral("市役所前") << QStringLiteral("市役所前");
    QTest::newRow("full-width tilde") << QStringLiteral("～") << QStringLiteral("～");
    // U+301C is written with the code of the full-width tilde and comes back as U+FF5E. The text
    // therefore has a CP932 form, but not an exact one.
    QTest::newRow("wave dash") << QStringLiteral("駅〜港") << QStringLiteral("駅～港");
    QTest::newRow("minus sign") << QStringLiteral("−1") << QStringLiteral("－1");
    QTest::newRow("no form") << QStringLiteral("駅\U0001F68C") << QString();
}

// What a file keeps of a text, and whether it keeps it exactly.
void TestCp932::readBack()
{
    QFETCH(QString, text);
    QFETCH(QString, back);
    const std::optional<QString> got = Cp932::readBack(text);
    // Null, not empty, marks a text without a form; an empty string would be a valid result.
    QCOMPARE(got.has_value(), !back.isNull());
    if (got)
        QCOMPARE(*got, back);
    const std::optional<QByteArray> exact = Cp932::encodeExact(text);
    // Exact means that the text comes back unchanged: true for the plain and tilde rows, false for
    // the wave dash and the minus sign. A null back differs from its text too, so that row expects
    // no bytes.
    QCOMPARE(exact.has_value(), back == text);
    if (exact)
        QCOMPARE(Cp932::decode(*exact), text);
}

void TestCp932::utf8OrCp932_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badLine"); // 0: decoded
    const QByteArray sjis = *Cp932::encode(QStringLiteral("駅前\n本町"));
    QTest::newRow("UTF-8") << QStringLiteral("駅前\n本町").toUtf8() << QStringLiteral("駅前\n本町")
                           << 0;
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("駅前").toUtf8() << QStringLiteral("駅前")
        << 0;
    QTest::newRow("CP932") << sjis << QStringLiteral("駅前\n本町") << 0;
    // 0x81 0x20 is a lead byte without its second half: neither encoding forms it.
    QTest::newRow("bad on line 3") << sjis + QByteArray("\n\x81\x20") << QString() << 3;
    QTest::newRow("empty") << QByteArray() << QString() << 0;
}

void TestCp932::utf8OrCp932()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, badLine);
    const Cp932::Decoded decoded = Cp932::decodeUtf8OrCp932(bytes);
    QCOMPARE(decoded.ok(), badLine == 0);
    QCOMPARE(decoded.line(), badLine);
    // The text is compared only after a success; a failed row is judged by its line number alone.
    if (decoded.ok())
        QCOMPARE(decoded.text, text);
}

// A thread keeps its converters from one call to the next: a conversion that stopped at a
// bad byte or character must not colour the next one.
void TestCp932::failedConversionLeavesNoState()
{
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(Cp932::decode(QByteArray("A\x82")), QStringLiteral("A\uFFFD"));
        // If the lone 0x82 of the call before were still pending, it would pair with the first
        // byte here and the result would not be this kana.
        QCOMPARE(Cp932::decode(QByteArray("\x82\xCD")), QStringLiteral("は"));
        QVERIFY(!Cp932::encode(QStringLiteral("駅\U0001F68C")).has_value());
        QCOMPARE(Cp932::encode(QStringLiteral("次は")).value_or(QByteArray()),
                 QByteArray("\x8E\x9F\x82\xCD"));
    }
}

// Threads convert at the same time and each gets its own text back; threads that end take
// their converters with them (a leak shows in the sanitizer run).
void TestCp932::threadsConvertApart()
{
    const QStringList texts{QStringLiteral("市役所前"), QStringLiteral("駅前～本町①"),
                            QStringLiteral("ｱｲｳ丨"), QStringLiteral("次は")};
    // One counter for each thread: no two threads write the same element, and the test reads them
    // only after the joins.
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&texts, &wrong, t] {
            for (int i = 0; i < 2000; ++i) {
                // The threads start at different texts, thread 5 at 5 % 4 = 1 for example, so that
                // different conversions overlap.
                const QString& text = texts.at((qsizetype(t) + i) % texts.size());
                const std::optional<QByteArray> bytes = Cp932::encode(text);
                // Mismatches are counted, because a QCOMPARE here would return from the lambda and
                // not from the test.
                if (!bytes || Cp932::decode(*bytes) != text)
                    ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(wrong, std::vector<int>(wrong.size(), 0));
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
