// Captions broken onto lines when drawn: where the lines break, and the buttons that draw
// them while keeping their caption as the one text.

#include "companion/CaptionLines.h"
#include "companion/WrappingPushButton.h"
#include "companion/WrappingRadioButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>

namespace {
// A face whose full-width characters are 12 pixels wide, so the widths below are exact.
QFont twelvePixelGothic()
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(12);
    return font;
}
} // namespace

class tst_WrappingButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wrapped_data();
    void wrapped();
    void pushButtonKeepsItsCaption();
    void radioChosenOnAnyDrawnLine();
};

void tst_WrappingButtons::initTestCase()
{
    if (!QFontDatabase::hasFamily(QStringLiteral("IPAGothic")))
        QSKIP("the widths are those of IPAGothic, which this system lacks");
}

void tst_WrappingButtons::wrapped_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("lines");
    QTest::addRow("fits") << QStringLiteral("送り") << 24 << QStringLiteral("送り");
    // No blank: cut between characters, each line as full as the width allows.
    QTest::addRow("cut") << QStringLiteral("データ送り") << 42 << QStringLiteral("データ\n送り");
    QTest::addRow("cut twice") << QStringLiteral("パネルと整理券番号表示") << 48
                               << QStringLiteral("パネルと\n整理券番\n号表示");
    // A full-width blank ends a word: the line breaks after it rather than inside a word.
    QTest::addRow("after a blank") << QStringLiteral("運賃データと　放送用データ") << 78
                                   << QStringLiteral("運賃データと　\n放送用データ");
    // Blanks at a line's end show nothing: they may stand out beyond the width.
    QTest::addRow("blanks stand out") << QStringLiteral("　　整理券　　　プレビュー") << 78
                                      << QStringLiteral("　　整理券　　　\nプレビュー");
    // A word too long for a line after a blank is cut in its turn.
    QTest::addRow("long word after a blank") << QStringLiteral("送り　データ送り戻し") << 48
                                             << QStringLiteral("送り　\nデータ送\nり戻し");
}

void tst_WrappingButtons::wrapped()
{
    QFETCH(QString, caption);
    QFETCH(int, width);
    QFETCH(QString, lines);
    QCOMPARE(CaptionLines::wrapped(caption, QFontMetrics(twelvePixelGothic()), width), lines);
}

void tst_WrappingButtons::pushButtonKeepsItsCaption()
{
    WrappingPushButton button(QStringLiteral("データ送り"));
    button.setFont(twelvePixelGothic());
    button.setWrapWidth(42);
    QCOMPARE(button.text(), QStringLiteral("データ送り"));
    QCOMPARE(button.drawnCaption(), QStringLiteral("データ\n送り"));
    // The lines follow a new width and a new caption.
    button.setWrapWidth(60);
    QCOMPARE(button.drawnCaption(), QStringLiteral("データ送り"));
    button.setText(QStringLiteral("データ戻し送り"));
    QCOMPARE(button.drawnCaption(), QStringLiteral("データ戻し\n送り"));
}

void tst_WrappingButtons::radioChosenOnAnyDrawnLine()
{
    QWidget window;
    window.resize(200, 60);
    auto* choice =
        new WrappingRadioButton(QStringLiteral("運賃データの列から判断して鳴らす"), 120, &window);
    choice->setFont(twelvePixelGothic());
    choice->setGeometry(0, 0, 200, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(choice->drawnCaption().count(QLatin1Char('\n')), 1);
    // A click on the second line, below where the caption would stand on one line.
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(40, 33));
    QVERIFY(choice->isChecked());
}

QTEST_MAIN(tst_WrappingButtons)
#include "tst_wrappingbuttons.moc"
