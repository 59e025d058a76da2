#pragma once

#include "trip/AutoSettings.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

// "自動運行の設定": when the timetable announces, how near the GPS mode announces, and
// where gpsd is. The mode and the speed are chosen on the lamp's menu.
class AutoSettingsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AutoSettingsDialog(QWidget* parent = nullptr);

    void setSettings(const AutoSettings& settings);
    // What the dialog shows; a host name that gpsd could not be reached at keeps the one
    // set before.
    AutoSettings settings() const;

private:
    AutoSettings m_base;
    QSpinBox* m_lead;
    QSpinBox* m_distance;
    QLineEdit* m_host;
    QSpinBox* m_port;
};
