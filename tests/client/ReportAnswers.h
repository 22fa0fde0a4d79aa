#pragma once

#include "ModalAnswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

// The answer to a report's 更多条件... that confirms its advanced query with the bill state alone ticked; `locked`
// tells whether the report had ticked that criterion and fixed it on 结束 (closed) before showing the dialog.
inline ModalAnswers::Handler confirmClosedBillsOnly(bool &locked)
{
    return [&locked](QWidget *modal) {
        auto *state = modal->findChild<QCheckBox *>(QStringLiteral("CheckBox4"));
        auto *states = modal->findChild<QComboBox *>(QStringLiteral("BoxBillState"));
        locked = state->isChecked() && !state->isEnabled() && states->currentText() == QStringLiteral("结束")
            && !states->isEnabled();
        for (QCheckBox *box : modal->findChildren<QCheckBox *>()) {
            if (box != state)
                box->setChecked(false);
        }
        modal->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    };
}
