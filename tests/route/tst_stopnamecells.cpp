/*
 * Runs a table of stop names through the two functions of StopNameCells. In the display's count a
 * half-width character takes one byte and a full-width one two, and a cell holds two bytes, so a
 * full-width character is split when an odd number of bytes stands before it. Each row gives the
 * name, the first character split that way and the name after its odd half-width runs were
 * widened.
 */
#include "route/StopNameCells.h"

#include <QTest>

// Which character of a name the display would split across two cells, and the name made
// whole, against the display's byte-pair cells.
class tst_StopNameCells : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cells_data();
    void cells();
};

void tst_StopNameCells::cells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("split"); // empty: drawn whole
    QTest::addColumn<QString>("whole");
    QTest::newRow("full-width only") << "本町一丁目"
                                     << ""
                                     << "本町一丁目";
    QTest::newRow("half-width only") << "JR Sta."
                                     << ""
                                     << "JR Sta.";
    // 白鳥台 fills three cells and the 4 half of the fourth, so 丁 would lie across the fourth and
    // fifth.
    QTest::newRow("one digit before a kanji") << "白鳥台4丁目"
                                              << "丁"
                                              << "白鳥台４丁目";
    // Two digits fill one cell, so 条 starts on a boundary and the digits stay half-width.
    QTest::newRow("a pair before a kanji") << "東12条"
                                           << ""
                                           << "東12条";
    // The whole run is widened, not just its odd digit.
    QTest::newRow("three before a kanji") << "国道230号"
                                          << "号"
                                          << "国道２３０号";
    QTest::newRow("at the start") << "1条通"
                                  << "条"
                                  << "１条通";
    QTest::newRow("an odd run at the end splits nothing") << "駅前3"
                                                          << ""
                                                          << "駅前3";
    QTest::newRow("one letter before a full-width letter") << "JＲ札幌"
                                                           << "Ｒ"
                                                           << "ＪＲ札幌";
    // Runs are judged one by one: AB fills a cell and stays, C alone is widened.
    QTest::newRow("two runs, the second odd after a whole first") << "AB前C後"
                                                                  << "後"
                                                                  << "AB前Ｃ後";
    QTest::newRow("a blank") << "市 役所"
                             << "役"
                             << "市　役所";
    // ｶ, ﾞ and ｽ are three bytes, an odd run. Widened, the mark joins its letter, which gives two
    // characters, ガス.
    QTest::newRow("half-width kana, voiced marks composed") << "ｶﾞｽ前"
                                                            << "前"
                                                            << "ガス前";
    QTest::newRow("a comma") << "公園南,東口"
                             << "東"
                             << "公園南，東口";
    QTest::newRow("a character without a form is passed over") << "𠮷野家"
                                                               << ""
                                                               << "𠮷野家";
}

void tst_StopNameCells::cells()
{
    QFETCH(QString, name);
    QFETCH(QString, split);
    QFETCH(QString, whole);
    QCOMPARE(StopNameCells::splitCharacter(name), split);
    QCOMPARE(StopNameCells::madeWhole(name), whole);
    // The widened name must pass the same check, so widening one run may not cause a split further
    // on.
    QCOMPARE(StopNameCells::splitCharacter(whole), QString());
}

QTEST_GUILESS_MAIN(tst_StopNameCells)
#include "tst_stopnamecells.moc"
