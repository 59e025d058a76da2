// What riders see on the face beyond the unit's own features, on a scripted clock: the fare
// cells alternating with the child fares under "小児", the stop name with its kana and
// English forms from the names file, and how both start again at every stop and stop
// while the face shows none (the route selection, the display erase).

#include "WindowsFixture.h"

#include "route/ChildFares.h"
#include "route/StopNamesFile.h"

#include "windows/HScrollBar.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

const QStringList kStops = {QStringLiteral("駅前"), QStringLiteral("市役所"),
                            QStringLiteral("中央病院"), QStringLiteral("終点")};

// Route 12 of kStops (fare column c of row r is 100 r + c, so cell 1 of row 1 is 101), with
// the options given switched on.
struct RiderFixture : WindowsFixture
{
    explicit RiderFixture(const ExtraOptions& extra)
    {
        writeRoute(QStringLiteral("12"), rows(kStops));
        option().setExtraOptions(extra);
    }

    void writeNames(const std::vector<StopNameForms>& names)
    {
        QFile file(dir.filePath(QStringLiteral("12names.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(StopNamesFile::encode(names));
    }

    int shownValue(int cell) { return cell == 0 ? 0 : this->cell(cell).Value().toInt(); }
    // Cells 1, 2 and 24 as they show now, and whether "小児" stands beside them.
    QString cells()
    {
        return QStringLiteral("%1 %2 %3%4")
            .arg(shownValue(1))
            .arg(shownValue(2))
            .arg(shownValue(24))
            .arg(childMark(*form).isVisible() ? QStringLiteral(" 小児") : QString());
    }

    // Moves the clock on and lets each alternation look, as its timer would.
    void after(int ms)
    {
        host.advance(ms);
        fareAlternation(*form).tick();
        nameAlternation(*form).tick();
    }
};

ExtraOptions childFares(int seconds)
{
    ExtraOptions o;
    o.childFares = true;
    o.childFareSeconds = seconds;
    return o;
}

} // namespace

class tst_RiderDisplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void childFaresAlternate();
    void childFaresStopWhileNoStopIsShown();
    void childFaresNeedALitFare();
    void namesAlternate_data();
    void namesAlternate();
    void aLongFormScrollsThroughFirst();
    void switchedOffTheFaceIsAsBefore();
};

void tst_RiderDisplay::childFaresAlternate()
{
    RiderFixture f(childFares(2));
    f.form->show();
    // Cell 2 shows the stop order, which is no fare.
    QCheckBox* stopOrder = f.optionUi().Check3[0];
    stopOrder->setChecked(true);
    f.optionUi().Combo4[0]->setCurrentIndex(1);
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    QCOMPARE(f.cells(), QStringLiteral("101 1 124"));
    QCOMPARE(f.fareAlternation(*f.form).timer().interval(), 2000);

    f.after(1999);
    QCOMPARE(f.cells(), QStringLiteral("101 1 124"));
    f.after(1);
    QCOMPARE(f.cells(), QStringLiteral("60 1 70 小児")); // 101 → 50.5 → 60; 124 → 62 → 70
    // The fares the unit reports stay the adult ones; the child fares have their own list.
    QCOMPARE(f.form->faresShown()[0], 101);
    QCOMPARE(f.form->childFaresShown()[0], 60);
    QCOMPARE(f.form->childFaresShown()[1], 1);
    f.after(2000);
    QCOMPARE(f.cells(), QStringLiteral("101 1 124"));
    f.after(2000);
    QCOMPARE(f.cells(), QStringLiteral("60 1 70 小児"));

    // Every stop starts from its adult fares, for a whole interval.
    f.ctl().press({PanelAction::Target::StepForward});
    QCOMPARE(f.cells(), QStringLiteral("201 2 224"));
    f.after(1999);
    QCOMPARE(f.cells(), QStringLiteral("201 2 224"));
    f.after(1);
    QCOMPARE(f.cells(), QStringLiteral("110 2 120 小児"));

    // The late-night fare first, then half of it.
    f.panel().Check2->setChecked(true);
    f.ctl().press({PanelAction::Target::StepForward});
    QCOMPARE(f.cells(), QStringLiteral("602 3 648"));
    f.after(2000);
    QCOMPARE(f.cells(), QStringLiteral("310 3 330 小児"));
}

void tst_RiderDisplay::childFaresStopWhileNoStopIsShown()
{
    RiderFixture f(childFares(3));
    f.form->show();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    f.after(3000);
    QCOMPARE(f.cells(), QStringLiteral("60 60 70 小児"));

    // Erased: dark, no timer, nothing moves however long it stays so.
    f.ctl().press({PanelAction::Target::DisplayErase});
    QVERIFY(!f.fareAlternation(*f.form).timer().isActive());
    QVERIFY(f.childMark(*f.form).isHidden());
    QCOMPARE(f.form->faresShown()[0], 0);
    f.after(60'000);
    QVERIFY(f.cell(1).Value().toString().isEmpty());
    // Lit again: the adult fares, for the whole interval.
    f.ctl().press({PanelAction::Target::DisplayErase});
    QCOMPARE(f.cells(), QStringLiteral("101 102 124"));
    f.after(2999);
    QCOMPARE(f.cells(), QStringLiteral("101 102 124"));
    f.after(1);
    QCOMPARE(f.cells(), QStringLiteral("60 60 70 小児"));

    // The route selection lights every segment and alternates nothing; its stop starts over.
    f.host.onWait = [&](int) {
        QVERIFY(!f.fareAlternation(*f.form).running());
        QVERIFY(f.childMark(*f.form).isHidden());
        QCOMPARE(f.form->childFaresShown()[0], 8888);
    };
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("2"));
    f.host.onWait = nullptr;
    QCOMPARE(f.cells(), QStringLiteral("0 202 224"));
    f.after(3000);
    QCOMPARE(f.cells(), QStringLiteral("0 110 120 小児"));
}

void tst_RiderDisplay::childFaresNeedALitFare()
{
    RiderFixture f(childFares(1));
    std::vector<RouteRow> dark = WindowsFixture::rows(kStops);
    for (RouteRow& row : dark) {
        for (int c = 1; c <= RouteRow::FareCells; ++c)
            row.Value(c) = 0;
    }
    f.writeRoute(QStringLiteral("12"), dark);
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    // Nothing to halve: "小児" would stand beside dark cells.
    QVERIFY(!f.fareAlternation(*f.form).running());
    f.after(5000);
    QVERIFY(f.childMark(*f.form).isHidden());
}

void tst_RiderDisplay::namesAlternate_data()
{
    QTest::addColumn<int>("forms"); // ExtraOptions::NameForms
    QTest::addColumn<int>("row");
    // The texts in turn, each with its prefix mode, one interval apart.
    QTest::addColumn<QStringList>("shown");

    using F = ExtraOptions::NameForms;
    // Row 1 shows no "次は"; later rows do, in every Japanese form, and "Next" in English.
    QTest::newRow("kana, first row")
        << int(F::Kana) << 1 << QStringList{"駅前 0", "えきまえ 0", "駅前 0"};
    QTest::newRow("English, first row")
        << int(F::English) << 1 << QStringList{"駅前 0", "Ekimae 0", "駅前 0"};
    QTest::newRow("both, a later row")
        << int(F::KanaAndEnglish) << 2
        << QStringList{"市役所 2", "しやくしょ 2", "Next City Hall 0", "市役所 2"};
    // A form the file does not give is left out.
    QTest::newRow("both, no kana in the file")
        << int(F::KanaAndEnglish) << 3
        << QStringList{"中央病院 2", "Next Hospital 0", "中央病院 2"};
    QTest::newRow("kana, no kana in the file") << int(F::Kana) << 3 << QStringList{"中央病院 2"};
    QTest::newRow("no row in the file") << int(F::KanaAndEnglish) << 4 << QStringList{"終点 2"};
}

void tst_RiderDisplay::namesAlternate()
{
    QFETCH(int, forms);
    QFETCH(int, row);
    QFETCH(QStringList, shown);

    ExtraOptions extra;
    extra.nameForms = ExtraOptions::NameForms(forms);
    extra.nameSeconds = 4;
    RiderFixture f(extra);
    f.writeNames(
        {{QStringLiteral("駅前"), QStringLiteral("えきまえ"), QStringLiteral("Ekimae")},
         {QStringLiteral("市役所"), QStringLiteral("しやくしょ"), QStringLiteral("City Hall")},
         {QStringLiteral("中央病院"), QString(), QStringLiteral("Hospital")}});
    f.optionUi().Combo6->setCurrentIndex(2); // "次は", both characters the same size
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    for (int r = 1; r < row; ++r)
        f.ctl().press({PanelAction::Target::StepForward});

    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (i > 0)
            f.after(4000);
        const QStringList expected = shown[i].split(u' ');
        const QString text = expected.mid(0, expected.size() - 1).join(u' ');
        QCOMPARE(f.chimei().windowImage(),
                 f.chimeiReference(text, qint16(expected.last().toInt())));
    }
    // One form only: nothing wakes for it.
    QCOMPARE(f.nameAlternation(*f.form).timer().isActive(), shown.size() > 1);
    if (shown.size() > 1)
        QCOMPARE(f.nameAlternation(*f.form).timer().interval(), 4000);
    // The prefix mode the panel keeps is the one of the options, whatever form was shown.
    QCOMPARE(f.form->tsugiwaMode(), qint16(2));
}

void tst_RiderDisplay::aLongFormScrollsThroughFirst()
{
    ExtraOptions extra;
    extra.nameForms = ExtraOptions::NameForms::Kana;
    extra.nameSeconds = 1;
    RiderFixture f(extra);
    f.writeNames(
        {{QStringLiteral("駅前"), QStringLiteral("えきまえのりばいりぐちまえ"), QString()}});
    f.panel().HScroll1[0]->SetValue(2000); // twenty pixels a step
    f.panel().HScroll1[1]->SetValue(0);
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    f.after(1000);
    QVERIFY(f.chimei().isScrolling()); // thirteen cells
    QCOMPARE(f.chimei().stripWidth(), 13 * 54);

    // Past the interval, but the name is still on its way through: it stays.
    f.after(1000);
    QVERIFY(f.chimei().isScrolling());
    QVERIFY(!f.nameAlternation(*f.form).timer().isActive());
    // Its pass ends ((432 + 702) / 20 steps); the written name comes back at once.
    for (int ms = 0; ms < 100 && f.chimei().isScrolling(); ++ms) {
        f.host.advance(1);
        f.chimei().tickScroll();
    }
    f.after(0);
    QVERIFY(!f.chimei().isScrolling());
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(QStringLiteral("駅前"), 0));
}

void tst_RiderDisplay::switchedOffTheFaceIsAsBefore()
{
    // Names in the file and a lit fare, but every option off: nothing alternates, nothing
    // wakes, and the lamps stay hidden.
    RiderFixture f(ExtraOptions{});
    f.writeNames({{QStringLiteral("駅前"), QStringLiteral("えきまえ"), QStringLiteral("Ekimae")}});
    f.form->show();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    QVERIFY(!f.fareAlternation(*f.form).timer().isActive());
    QVERIFY(!f.nameAlternation(*f.form).timer().isActive());
    QVERIFY(f.stopLamp(*f.form).isHidden());
    QVERIFY(f.childMark(*f.form).isHidden());
    f.after(60'000);
    QCOMPARE(f.cells(), QStringLiteral("101 102 124"));
    QCOMPARE(f.chimei().windowImage(), f.chimeiReference(QStringLiteral("駅前"), 0));
}

QTEST_MAIN(tst_RiderDisplay)
#include "tst_riderdisplay.moc"
