/*
 * Drives a RouteSelection against a real fare file in a temporary folder, with a recorder in place
 * of the panel, sound and broadcast actions. Before each case init() builds a new host, data set,
 * options and selection, and writes route 12 with six rows. The recorder and the host's waits
 * share one log, so a test can check the order of effects as well as the effects. Options are
 * fetched through a callback, which lets a test change them after the selection exists. Positions
 * appear in two counts: CurIndex starts at 0, while DispData gets the row number starting at 1.
 */
#include "FareFixture.h"
#include "support/ScriptedHost.h"

#include "route/RouteSelection.h"

#include <QTemporaryDir>
#include <QTest>

using namespace FareFixture;

using RouteLists = std::array<int, 5>;
using SectionLists = std::array<int, 3>;
// QTest::addColumn and QFETCH need a registered meta type. The aliases are needed too, as the
// comma in std::array<int, 5> would split the macro's argument.
Q_DECLARE_METATYPE(RouteLists)
Q_DECLARE_METATYPE(SectionLists)

namespace {

// Records every request of the route set and the step, in order, in one log that the
// scripted host's waits also write to.
class RecordingActions final : public RouteSetActions
{
public:
    QStringList log;

    // The two flags at the end are wait and pause, with wait written as 1 or 0: "SndPlay snd7.wav
    // S2 1 0" is a sound that is waited for, with no pause.
    void SndPlay(const QString& file, const QString& channel, bool wait, int pause) override
    {
        log << QStringLiteral("SndPlay %1 %2 %3 %4").arg(file, channel).arg(wait).arg(pause);
    }
    void TapeLoad(const QString& folder, const QString& routeNumber) override
    {
        log << QStringLiteral("TapeLoad %1 %2").arg(folder, routeNumber);
    }
    void refuseSet(const LoadRefusal& refusal) override
    {
        log << "refused " + DataIo::refusalText(refusal);
    }
    void showKeypadEntry(const QString& route, const QString& section) override
    {
        log << QStringLiteral("keypad %1-%2").arg(route, section);
    }
    void showRouteSelection(const QString& text) override { log << "selection " + text; }
    void ClearFares() override { log << "ClearFares"; }
    void enableStepping() override { log << "enableStepping"; }
    void restoreTsugiwaMode() override { log << "restoreTsugiwaMode"; }
    void DispData(qint16 nIndex) override { log << QStringLiteral("DispData %1").arg(nIndex); }
};

// Row e of the route: ticket e, fares 10 * e + i, column 25 the step-sound choice.
QByteArray route(const QList<int>& soundChoices)
{
    QByteArray bytes = le16(int(soundChoices.size()));
    for (int e = 1; e <= soundChoices.size(); ++e) {
        const int choice = soundChoices[e - 1];
        bytes += record("S" + QByteArray::number(e), e,
                        [e, choice](int i) { return i == 25 ? choice : 10 * e + i; });
    }
    return bytes;
}

} // namespace

class TestRouteSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void keypad_data();
    void keypad();
    void listClicksPlayTheirSounds();
    void setRunsInOrder();
    void broadcastFolder_data();
    void broadcastFolder();
    void setFromLists_data();
    void setFromLists();
    void sectionClamp_data();
    void sectionClamp();
    void failedSetKeepsPreviousRoute();
    void fixedDate();
    void step_data();
    void step();
    void stepStopsAtBothEnds();
    void stepBeforeAnySet();
    void entryFace();

private:
    // Lives as long as the test object, so the folder is shared by the tests; init() writes the
    // fare file anew each time.
    QTemporaryDir m_dir;
    RouteSetOptions m_options;
    ScriptedHost* m_host = nullptr;
    std::unique_ptr<ScriptedHost> m_hostOwner;
    RecordingActions m_actions;
    DataIo m_data;
    // Declared last so that it is destroyed first, while the data and actions it was given still
    // exist.
    std::unique_ptr<RouteSelection> m_selection;
};

// QTest calls this before each test function and again before each data row, so no case sees the
// route, options or log of another.
void TestRouteSelection::init()
{
    m_hostOwner.reset(); // hosts nest: the old one must go before the new one installs
    m_hostOwner = std::make_unique<ScriptedHost>();
    m_host = m_hostOwner.get();
    // Writes the waits into the actions' log, which is how setRunsInOrder can tell that the wait
    // comes between the selection text and ClearFares.
    m_host->onWait = [this](int ms) { m_actions.log << QStringLiteral("wait %1").arg(ms); };
    m_actions.log.clear();
    m_data = DataIo();
    m_options = RouteSetOptions();
    m_options.fareFolder = m_dir.path();
    m_options.broadcastFolder = "/tape";
    // Each sound is named by its index, so snd7.wav in a log means txtSelectSound[7].
    for (std::size_t i = 0; i < m_options.txtSelectSound.size(); ++i)
        m_options.txtSelectSound[i] = QStringLiteral("snd%1.wav").arg(i);
    // The callback returns the options as they stand at the time of the call. fixedDate and step
    // change m_options after this point and rely on the change being seen.
    m_selection = std::make_unique<RouteSelection>(m_data, m_actions, [this] { return m_options; });
    // The values are column 25 of rows 1 to 6: the sounds 1 to 3, the two silent values 0 and 7,
    // and 1 again on the last row.
    QVERIFY(write(m_dir.filePath("12.hy3"), route({1, 2, 3, 0, 7, 1})));
}

// Keys 0 to 9 are digits, 10 is 系統 (route) and 11 is 区間 (section).
void TestRouteSelection::keypad_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("routeText");
    QTest::addColumn<QString>("sectionText");
    // The digits 0, 0, 0, 1, 2 fill the route field; the 3 is dropped and does not push out an
    // earlier digit.
    QTest::newRow("route limited to five") << QList<int>{10, 0, 0, 0, 1, 2, 3} << "00012"
                                           << "";
    QTest::newRow("section limited to three") << QList<int>{11, 1, 5, 0, 7} << ""
                                              << "150";
    // Before a field key is pressed, digits go to the section.
    QTest::newRow("digits before a field key") << QList<int>{4, 2} << ""
                                               << "42";
    // 1 and 2 go to the section. The first 10 opens the route, 5 is entered, the second 10 empties
    // it and 6 remains, while the section keeps 12.
    QTest::newRow("系統 empties only the route") << QList<int>{1, 2, 10, 5, 10, 6} << "6"
                                                 << "12";
    QTest::newRow("区間 empties the section") << QList<int>{1, 2, 11, 3} << ""
                                              << "3";
    // Key 11 turns to the section without touching the route's 9. The keys 12 and -1 stand for no
    // digit or field and change nothing.
    QTest::newRow("switching back keeps digits") << QList<int>{10, 9, 11, 8, 12, -1} << "9"
                                                 << "8";
}

// Compares the fields the selection holds with the last state it reported to the panel, so a
// change that was kept but not shown would fail.
void TestRouteSelection::keypad()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, routeText);
    QFETCH(QString, sectionText);
    for (const int key : keys)
        m_selection->CommandButton1_Click(key);
    QCOMPARE(m_selection->keypadRoute(), routeText);
    QCOMPARE(m_selection->keypadSection(), sectionText);
    // Every key plays the key sound, ignored ones too.
    QStringList keySounds;
    for (qsizetype i = 0; i < keys.size(); ++i)
        keySounds << "SndPlay snd1.wav S1 0 0";
    QCOMPARE(m_actions.log.filter("SndPlay"), keySounds);
    // The panel was told the last state of the fields.
    QCOMPARE(m_actions.log.filter("keypad").last(),
             QStringLiteral("keypad %1-%2").arg(routeText, sectionText));
}

// The two lists have different sounds: List2 plays the key sound, index 1, and List3 the set
// sound, index 0.
void TestRouteSelection::listClicksPlayTheirSounds()
{
    m_selection->List2_Click();
    m_selection->List3_Click();
    QCOMPARE(m_actions.log, QStringList({"SndPlay snd1.wav S1 0 0", "SndPlay snd0.wav S1 0 0"}));
}

// Pins the whole sequence of a successful set. The sound and the broadcast file come first, then
// the text and the 3000 ms wait, and after the wait the old fares are cleared, stepping is enabled
// and the first row is drawn.
void TestRouteSelection::setRunsInOrder()
{
    for (const int key : {10, 0, 0, 0, 1, 2, 11, 3})
        m_selection->CommandButton1_Click(key);
    // The key sounds and field reports of the typing are dropped, so the comparison below covers
    // the set alone.
    m_actions.log.clear();

    QVERIFY(m_selection->setFromKeypad());
    // TapeLoad gets the route number without its leading zeros, 12, while RouteText below keeps
    // 00012 as it was typed.
    QCOMPARE(m_actions.log, QStringList({
                                "SndPlay snd0.wav S1 0 0",
                                "TapeLoad /tape/ 12",
                                "selection 系統選別中",
                                "wait 3000",
                                "ClearFares",
                                "enableStepping",
                                "restoreTsugiwaMode",
                                "DispData 3",
                            }));
    QCOMPARE(m_data.RouteText(), QString("00012"));
    QCOMPARE(m_data.StartSection(), qint16(3));
    // Section 3 is the third row: index 2 here, DispData 3 in the log.
    QCOMPARE(m_data.CurIndex(), qint16(2));
    QCOMPARE(m_data.RowCount(), qint16(6));
    QCOMPARE(m_selection->RouteSetDate(), QString("01-11-2008"));
}

void TestRouteSelection::broadcastFolder_data()
{
    // The broadcast file is folder + route + "tp.csv", so the folder must end with the
    // separator when it reaches TapeLoad.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("passed");
    QTest::newRow("no separator") << "/tape"
                                  << "/tape/";
    QTest::newRow("trailing slash") << "/tape/"
                                    << "/tape/";
    // The backslash is replaced by a slash; a second separator is not added after it.
    QTest::newRow("trailing backslash") << "/tape\\"
                                        << "/tape/";
    // Empty must stay empty: with a separator added it would become "/", the root folder. The log
    // line then has two blanks before the 12.
    QTest::newRow("empty: current folder") << ""
                                           << "";
}

void TestRouteSelection::broadcastFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, passed);
    m_options.broadcastFolder = folder;
    QVERIFY(m_selection->set("00012", "1"));
    QCOMPARE(m_actions.log.filter("TapeLoad"), QStringList{"TapeLoad " + passed + " 12"});
}

// Each list gives one digit by its index, and -1 means nothing is chosen there. {-1, -1, -1, 1, 2}
// makes "12", and {0, 0, 0, 1, 2} makes "00012".
void TestRouteSelection::setFromLists_data()
{
    QTest::addColumn<RouteLists>("routeLists");
    QTest::addColumn<SectionLists>("sectionLists");
    QTest::addColumn<QString>("routeText");
    QTest::addColumn<int>("firstRow");
    QTest::newRow("only the last two route lists, no section")
        << RouteLists{-1, -1, -1, 1, 2} << SectionLists{-1, -1, -1} << "12" << 1;
    // The section lists 0, 0, 4 read as 004, so row 4 is the first one drawn.
    QTest::newRow("all lists") << RouteLists{0, 0, 0, 1, 2} << SectionLists{0, 0, 4} << "00012"
                               << 4;
    QTest::newRow("section 000") << RouteLists{0, 0, 0, 1, 2} << SectionLists{0, 0, 0} << "00012"
                                 << 1;
}

void TestRouteSelection::setFromLists()
{
    QFETCH(RouteLists, routeLists);
    QFETCH(SectionLists, sectionLists);
    QFETCH(QString, routeText);
    QFETCH(int, firstRow);
    QVERIFY(m_selection->setFromLists(routeLists, sectionLists));
    QCOMPARE(m_data.RouteText(), routeText);
    QCOMPARE(m_actions.log.last(), QStringLiteral("DispData %1").arg(firstRow));
}

// The section is held to 1 to 300: empty text and 000 become 1, and 301 and 999 become 300. This
// bound does not depend on the length of the route, which is checked when the route is set.
void TestRouteSelection::sectionClamp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint16>("section");
    QTest::newRow("empty") << "" << qint16(1);
    QTest::newRow("000") << "000" << qint16(1);
    QTest::newRow("007") << "007" << qint16(7);
    QTest::newRow("300") << "300" << qint16(300);
    QTest::newRow("301") << "301" << qint16(300);
    QTest::newRow("999") << "999" << qint16(300);
}

void TestRouteSelection::sectionClamp()
{
    QFETCH(QString, text);
    QFETCH(qint16, section);
    QCOMPARE(RouteSelection::clampSection(text), section);
}

// A refused set must leave the loaded route, its start section and the current row as they were,
// so that stepping goes on from the same place.
void TestRouteSelection::failedSetKeepsPreviousRoute()
{
    QVERIFY(m_selection->set("12", "2"));
    // Moves from row 2 to row 3, so that the index, 2, differs from the one the set gave, 1.
    // Otherwise a reset to the start section would go unnoticed.
    QVERIFY(m_selection->Command2_Click(1));
    m_actions.log.clear();

    // A missing route: the set sound and the broadcast file still belong to the attempt.
    QVERIFY(!m_selection->set("00123", "1"));
    // The log ends at the refusal: no selection text, wait or ClearFares follows, so the fares on
    // display stay.
    QCOMPARE(m_actions.log, QStringList({"SndPlay snd0.wav S1 0 0", "TapeLoad /tape/ 123",
                                         "refused 指定した系統のデータがありません..."}));

    // Section 999 is taken as 300: beyond this route.
    QVERIFY(!m_selection->set("12", "999"));
    QCOMPARE(m_actions.log.last(),
             QStringLiteral("refused 指定した区間はデータの数よりも多いです...\r\n"
                            "  解決法：正しい区間を入力して下さい."));
    QVERIFY(!m_actions.log.contains("wait 3000"));
    QVERIFY(!m_actions.log.contains("DispData 1"));

    QCOMPARE(m_data.RouteText(), QString("12"));
    QCOMPARE(m_data.StartSection(), qint16(2));
    QCOMPARE(m_data.CurIndex(), qint16(2));
    m_actions.log.clear();
    // The step goes from row 3 to row 4, which shows that the old rows are still loaded and not
    // just the old numbers.
    QVERIFY(m_selection->Command2_Click(1));
    QCOMPARE(m_actions.log.last(), QString("DispData 4"));
}

// With choice 2 the date is the fixed text, with choice 1 the one setRunsInOrder sees under the
// default options. The choice is read again at each set, so the second set replaces the fixed
// date.
void TestRouteSelection::fixedDate()
{
    m_options.dateChoice = 2;
    m_options.fixedDate = "04-01-2009";
    QVERIFY(m_selection->set("12", "1"));
    QCOMPARE(m_selection->RouteSetDate(), QString("04-01-2009"));
    m_options.dateChoice = 1;
    QVERIFY(m_selection->set("12", "1"));
    QCOMPARE(m_selection->RouteSetDate(), QString("01-11-2008"));
}

void TestRouteSelection::step_data()
{
    // The route's column 25 holds 1, 2, 3, 0, 7, 1 on rows 1 to 6; each case steps
    // forward from row 1 to row `row`, and looks at the sound of the last step.
    QTest::addColumn<bool>("byColumn");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("sound");
    // Without the column choice the step plays index 7, whatever the row holds. With it, the
    // values 1, 2 and 3 play the indexes 8, 9 and 10.
    QTest::newRow("fixed, waited") << false << 25 << true << 2 << "SndPlay snd7.wav S2 1 0";
    QTest::newRow("fixed, not waited") << false << 25 << false << 4 << "SndPlay snd7.wav S2 0 0";
    // The value is taken from the row stepped to: row 2 holds 2 and gives snd9, while row 1, the
    // one left, holds 1 and would give snd8.
    QTest::newRow("column value 2") << true << 25 << true << 2 << "SndPlay snd9.wav S2 1 0";
    QTest::newRow("column value 3") << true << 25 << false << 3 << "SndPlay snd10.wav S2 0 0";
    QTest::newRow("column value 1") << true << 25 << true << 6 << "SndPlay snd8.wav S2 1 0";
    QTest::newRow("column value 0: silent") << true << 25 << true << 4 << "";
    QTest::newRow("column value 7: silent") << true << 25 << true << 5 << "";
    // Column 1 of row 2 is 10 * 2 + 1 = 21, which is none of 1 to 3, so the step is silent but
    // still made.
    QTest::newRow("fare column 1 holds 21") << true << 1 << true << 2 << "";
    QTest::newRow("no column chosen") << true << 0 << true << 2 << "";
}

// Makes the steps up to the row before the wanted one, clears the log and then checks the last
// step alone. For row 4 the loop steps to rows 2 and 3, and the checked step reaches row 4; for
// row 2 the loop does not run.
void TestRouteSelection::step()
{
    QFETCH(bool, byColumn);
    QFETCH(int, column);
    QFETCH(bool, wait);
    QFETCH(int, row);
    QFETCH(QString, sound);
    QVERIFY(m_selection->set("12", "1"));
    m_options.stepSoundByColumn = byColumn;
    m_options.stepSoundColumn = column;
    m_options.stepSoundWait = wait;
    for (int r = 2; r < row; ++r)
        QVERIFY(m_selection->Command2_Click(1));
    m_actions.log.clear();
    QVERIFY(m_selection->Command2_Click(1));
    QStringList expected;
    if (!sound.isEmpty())
        expected << sound;
    expected << QStringLiteral("DispData %1").arg(row);
    // The sound comes before the redraw, so a sound that is waited for ends before the new row is
    // shown.
    QCOMPARE(m_actions.log, expected);
    QCOMPARE(m_data.CurIndex(), qint16(row - 1));
}

// Command2_Click goes back with 0 and forward with 1. At either end it returns false and leaves
// index, sound and display alone.
void TestRouteSelection::stepStopsAtBothEnds()
{
    QVERIFY(m_selection->set("12", "1"));
    m_actions.log.clear();
    QVERIFY(!m_selection->Command2_Click(0));
    QCOMPARE(m_data.CurIndex(), qint16(0));
    // Back on row 1: no sound, no redraw.
    QCOMPARE(m_actions.log, QStringList());
    // Five steps take the six-row route from index 0 to its last index, 5.
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_selection->Command2_Click(1));
    QCOMPARE(m_data.CurIndex(), qint16(5));
    m_actions.log.clear();
    QVERIFY(!m_selection->Command2_Click(1));
    QVERIFY(!m_selection->Command2_Click(2));
    QCOMPARE(m_actions.log, QStringList());
    QCOMPARE(m_data.CurIndex(), qint16(5));
    QVERIFY(m_selection->Command2_Click(0));
    QCOMPARE(m_actions.log.last(), QString("DispData 5"));
}

// With no route loaded there is no row to go to, so both directions are refused without a sound or
// a redraw.
void TestRouteSelection::stepBeforeAnySet()
{
    QVERIFY(!m_selection->Command2_Click(1));
    QVERIFY(!m_selection->Command2_Click(0));
    QCOMPARE(m_actions.log, QStringList());
}

// The double click takes 0 or 1 as the new entry mode; 2 is refused and the mode in force stays.
void TestRouteSelection::entryFace()
{
    QCOMPARE(m_selection->EntryMode(), qint16(0));
    QVERIFY(m_selection->Frame1_DblClick(1));
    QCOMPARE(m_selection->EntryMode(), qint16(1));
    QVERIFY(!m_selection->Frame1_DblClick(2));
    QCOMPARE(m_selection->EntryMode(), qint16(1));
    QVERIFY(m_selection->Frame1_DblClick(0));
    QCOMPARE(m_selection->EntryMode(), qint16(0));
}

QTEST_GUILESS_MAIN(TestRouteSelection)
#include "tst_routeselection.moc"
