#pragma once

#include <QPushButton>

// A push button whose caption breaks onto further lines when the button is too narrow to
// hold it on one, as the panel's tall, narrow step buttons show "データ送り". The caption
// itself stays the one text; only its drawing wraps.
class WrappingPushButton final : public QPushButton
{
    Q_OBJECT
public:
    explicit WrappingPushButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
