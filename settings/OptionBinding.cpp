#include "settings/OptionBinding.h"

#include "settings/ColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace OptionBinding {

namespace {

struct ReadControls
{
    const frmOptionUi& ui;

    template <typename C>
    void text(C control, QString& field)
    {
        field = control(ui)->text();
    }
    template <typename C>
    void check(C control, qint16& field)
    {
        field = control(ui)->isChecked() ? 1 : 0;
    }
    template <typename C>
    void colour(C control, qint32& field)
    {
        field = control(ui)->Color();
    }
    template <typename C>
    void list(C control, int, qint16& field)
    {
        field = static_cast<qint16>(control(ui)->currentIndex());
    }
    template <typename M, std::size_t N>
    void choice(M frmOptionUi::*buttons, const int (&index)[N], const std::array<qint16*, N>& f)
    {
        for (std::size_t k = 0; k < N; ++k)
            *f[k] = (ui.*buttons)[std::size_t(index[k])]->isChecked() ? -1 : 0;
    }
    void panelsRestored() {}
    void digitsRestored() {}
};

struct RestoreControls
{
    frmOptionUi& ui;
    const RestoreSteps& steps;
    bool refused = false;

    template <typename C>
    void text(C control, const QString& field)
    {
        if (!refused)
            control(ui)->setText(field);
    }
    // A check box takes any stored value: 0 unchecks it, anything else checks it. (Refusing
    // a value here would end the load and lose every later field at the next save.)
    template <typename C>
    void check(C control, qint16 field)
    {
        if (!refused)
            control(ui)->setChecked(field != 0);
    }
    template <typename C>
    void colour(C control, qint32 field)
    {
        if (!refused)
            control(ui)->setColor(field);
    }
    template <typename C>
    void list(C control, int, qint16 field)
    {
        if (refused)
            return;
        QComboBox* box = control(ui);
        if (field < -1 || field >= box->count()) {
            refused = true;
            return;
        }
        box->setCurrentIndex(field);
    }
    // Setting an option button to "selected" selects it and clears the others of its
    // group; setting it to 0 changes nothing else.
    template <typename M, std::size_t N>
    void choice(M frmOptionUi::*buttons, const int (&index)[N],
                const std::array<const qint16*, N>& f)
    {
        for (std::size_t k = 0; k < N && !refused; ++k) {
            if (*f[k] != 0)
                (ui.*buttons)[std::size_t(index[k])]->setChecked(true);
        }
    }
    void panelsRestored()
    {
        if (!refused && steps.panelsRestored)
            steps.panelsRestored();
    }
    void digitsRestored()
    {
        if (!refused && steps.digitsRestored)
            steps.digitsRestored();
    }
};

} // namespace

OptionInfo read(const frmOptionUi& ui)
{
    OptionInfo info;
    ReadControls bind{ui};
    optionTable(bind, info);
    return info;
}

bool restore(frmOptionUi& ui, const OptionInfo& info, const RestoreSteps& steps)
{
    RestoreControls bind{ui, steps};
    optionTable(bind, info);
    return !bind.refused;
}

} // namespace OptionBinding
