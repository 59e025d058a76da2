#include "companion/Companion.h"
#include "companion/DigitSettingsDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QSpinBox* spin(QWidget* dialog, const char* name)
{
    return dialog->findChild<QSpinBox*>(QLatin1String(name));
}

// Runs edit on the modal dialog as soon as the event loop of its exec() starts.
void whenModal(std::function<void(QDialog*)> edit)
{
    QTimer::singleShot(0, qApp, [edit] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        edit(dialog);
    });
}

void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(box);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

} // namespace

class tst_DegitSettingsDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rangesFollowTheDigitCount();
    void answers_data();
    void answers();
};

void tst_DegitSettingsDialog::rangesFollowTheDigitCount()
{
    DigitSettingsDialog dialog(nullptr, 6, 2, 1, 3);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("デジタル数字の設定"));
    QCOMPARE(spin(&dialog, "zeroMode")->maximum(), 3);
    QCOMPARE(spin(&dialog, "shift")->maximum(), 6);
    QCOMPARE(spin(&dialog, "fillZero")->maximum(), 6);
    QCOMPARE(spin(&dialog, "zeroMode")->value(), 2);
    QCOMPARE(spin(&dialog, "shift")->value(), 1);
    QCOMPARE(spin(&dialog, "fillZero")->value(), 3);
}

void tst_DegitSettingsDialog::answers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("fillZero");
    // Given: zero mode -1, shift 1, fill 9 on four cells; edited to 3, 2, 4.
    QTest::newRow("OK takes the edits") << int(QDialogButtonBox::Ok) << 1 << 3 << 2 << 4;
    // The caller applies the numbers whatever the result: Cancel must give back exactly
    // what it was given, even the values the spin boxes cannot show.
    QTest::newRow("Cancel gives back the given numbers")
        << int(QDialogButtonBox::Cancel) << 0 << -1 << 1 << 9;
}

void tst_DegitSettingsDialog::answers()
{
    QFETCH(int, button);
    QFETCH(int, result);
    whenModal([button](QDialog* dialog) {
        spin(dialog, "zeroMode")->setValue(3);
        spin(dialog, "shift")->setValue(2);
        spin(dialog, "fillZero")->setValue(4);
        press(dialog, QDialogButtonBox::StandardButton(button));
    });
    qint16 zeroMode = -1;
    qint16 shift = 1;
    qint16 fillZero = 9;
    QCOMPARE(Call_dlg100(nullptr, 4, zeroMode, shift, fillZero), result);
    QTEST(int(zeroMode), "zeroMode");
    QTEST(int(shift), "shift");
    QTEST(int(fillZero), "fillZero");
}

QTEST_MAIN(tst_DegitSettingsDialog)
#include "tst_degitsettingsdialog.moc"
