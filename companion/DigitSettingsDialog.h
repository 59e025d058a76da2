#pragma once

#include <QDialog>

class QSpinBox;

// The digit settings dialog of the companion library: zero mode, shift and zero fill
// of one digit row. Shift and zero fill range from 0 to the row's digit count.
class DigitSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    DigitSettingsDialog(QWidget* parent, qint16 keta, qint16 zeroMode, qint16 shift,
                        qint16 fillZero);

    qint16 zeroMode() const;
    qint16 shift() const;
    qint16 fillZero() const;

private:
    QSpinBox* m_zeroMode;
    QSpinBox* m_shift;
    QSpinBox* m_fillZero;
};
