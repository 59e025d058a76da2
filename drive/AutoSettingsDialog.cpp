/*
 * Edits a copy of AutoSettings through four input fields. setSettings keeps the whole record in
 * m_base and fills the fields; settings starts from m_base and lays the field values over it, so
 * whatever has no field here comes back unchanged. Call setSettings before showing the dialog, or
 * the result is built on a default record.
 */
#include "drive/AutoSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

AutoSettingsDialog::AutoSettingsDialog(QWidget* parent)
    : QDialog(parent)
    , m_lead(new QSpinBox(this))
    , m_distance(new QSpinBox(this))
    , m_host(new QLineEdit(this))
    , m_port(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("自動運行の設定"));
    m_lead->setRange(0, 600);
    m_lead->setSuffix(QStringLiteral(" 秒前"));
    m_distance->setRange(50, 2000);
    m_distance->setSingleStep(50);
    m_distance->setSuffix(QStringLiteral(" m"));
    // The first character may not be a hyphen; with up to 252 more, a name has at most 253
    // characters.
    m_host->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9_.:][A-Za-z0-9_.:-]{0,252}")), m_host));
    m_port->setRange(1, 65535);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("時刻表運行: 次の停留所の案内"), m_lead);
    form->addRow(QStringLiteral("GPS運行: 次の停留所の案内"), m_distance);
    form->addRow(QStringLiteral("gpsd のホスト"), m_host);
    form->addRow(QStringLiteral("gpsd のポート"), m_port);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AutoSettingsDialog::setSettings(const AutoSettings& settings)
{
    m_base = settings;
    // A spin box clamps what it is given: a lead of 900 shows, and comes back, as 600.
    m_lead->setValue(settings.announceLeadSeconds);
    m_distance->setValue(settings.announceMetres);
    m_host->setText(settings.gpsdHost);
    m_port->setValue(settings.gpsdPort);
}

AutoSettings AutoSettingsDialog::settings() const
{
    AutoSettings out = m_base;
    out.announceLeadSeconds = m_lead->value();
    out.announceMetres = m_distance->value();
    // The validator lets a half-typed or empty text stand, so the text is checked again here.
    if (AutoSettings::validHost(m_host->text()))
        out.gpsdHost = m_host->text();
    out.gpsdPort = m_port->value();
    return out;
}
