/*
 * Shows a digit row's three numbers in spin boxes and hands back either the edited or the given
 * ones. The constructor keeps the given numbers beside the boxes, because a box can hold only a
 * value inside its range. The getters choose between the two by the dialog's result, so they are
 * meant to be read after exec() has returned; before that they give the numbers passed in.
 */
#include "companion/DigitSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QSpinBox* makeSpin(QWidget* parent, int min, int max, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(min, max);
    spin->setValue(std::clamp(value, min, max));
    return spin;
}

} // namespace

DigitSettingsDialog::DigitSettingsDialog(QWidget* parent, qint16 keta, qint16 zeroMode,
                                         qint16 shift, qint16 fillZero)
    : QDialog(parent)
    , m_givenZeroMode(zeroMode)
    , m_givenShift(shift)
    , m_givenFillZero(fillZero)
{
    setWindowTitle(QStringLiteral("デジタル数字の設定"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A negative keta counts as 0, since std::clamp in makeSpin needs an upper bound no smaller
    // than the lower one. With keta 4, a given shift of 6 is shown as 4; OK then returns 4, Cancel
    // returns 6.
    const int cells = std::max<int>(keta, 0);
    m_zeroMode = makeSpin(this, 0, 3, zeroMode);
    m_shift = makeSpin(this, 0, cells, shift);
    m_fillZero = makeSpin(this, 0, cells, fillZero);
    m_zeroMode->setObjectName(QStringLiteral("zeroMode"));
    m_shift->setObjectName(QStringLiteral("shift"));
    m_fillZero->setObjectName(QStringLiteral("fillZero"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ゼロの表示方法 (0～3)："), m_zeroMode);
    form->addRow(QStringLiteral("桁ずらし："), m_shift);
    form->addRow(QStringLiteral("ゼロ埋めの桁数："), m_fillZero);

    auto* note = new QLabel(QStringLiteral("0: 0と空欄は消灯　1: 0と空欄は0\n"
                                           "2: -1は0、0は消灯　3: -1・0・空欄は0"),
                            this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

qint16 DigitSettingsDialog::zeroMode() const
{
    return result() == Accepted ? static_cast<qint16>(m_zeroMode->value()) : m_givenZeroMode;
}

qint16 DigitSettingsDialog::shift() const
{
    // The cast loses nothing: the box stops at the digit count, which itself came in as a qint16.
    return result() == Accepted ? static_cast<qint16>(m_shift->value()) : m_givenShift;
}

qint16 DigitSettingsDialog::fillZero() const
{
    return result() == Accepted ? static_cast<qint16>(m_fillZero->value()) : m_givenFillZero;
}
