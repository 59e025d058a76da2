#pragma once

#include <QDialog>

class QSpinBox;

// The digit settings dialog of the companion library: zero mode, shift and zero fill
// of one digit row. Shift and zero fill range from 0 to the row's digit count.
//
// The caller takes the three numbers back whatever the result, so after Cancel they are
// the numbers the dialog was given, unchanged (even where they lie outside the ranges).
class DigitSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    DigitSettingsDialog(QWidget* parent, qint16 keta, qint16 zeroMode, qint16 shift,
                        qint16 fillZero);

    // The edited numbers once the dialog was confirmed; otherwise the given ones.
    qint16 zeroMode() const;
    qint16 shift() const;
    qint16 fillZero() const;

private:
    qint16 m_givenZeroMode;
    qint16 m_givenShift;
    qint16 m_givenFillZero;
    QSpinBox* m_zeroMode;
    QSpinBox* m_shift;
    QSpinBox* m_fillZero;
};
