/*
 * Fits the shared work-order editor to installation bills. A declaration supplies the key, view,
 * captions and columns, and the overrides add the quoted bill's code, a flag, a goods type limit
 * and the content picker. limitsAfter and headFilled read the same session setting, so the
 * requirement and the red caption go together. EditInstallBill opens the editor for a given bill
 * and mode.
 */
#include "install/Is_install_edit1.h"

#include "core/Picking.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "templates/ListLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
WorkOrderEditorDeclaration installDeclaration()
{
    // gridButtons runs in pairs of add and delete for technicians, services, parts and work log,
    // the same pairing the header gives these names. Keep the order when changing it, or names and
    // buttons no longer agree.
    return { .kind = WorkOrderKind::Installation,
        .key = u"installid"_s,
        .view = u"v_is_install"_s,
        .title = u"安装单"_s,
        .modeCaption = u"安装方式"_s,
        .typeCaption = u"安装类别"_s,
        .contentCaption = u"安装内容"_s,
        .modeColumn = u"installmodeid"_s,
        .modeShown = u"by_installmode"_s,
        .contentColumn = u"installcontent"_s,
        .modeLookup = HeadLookup::InstallMode,
        .contentButton = u"SpeedButton7"_s,
        .gridButtons = { u"SpeedButton5"_s, u"SpeedButton6"_s, u"SpeedButton1"_s, u"SpeedButton3"_s, u"SpeedButton2"_s,
            u"SpeedButton4"_s, u"SpeedButton8"_s, u"SpeedButton9"_s } };
}
}

TForm_IS_Edit1::TForm_IS_Edit1(QWidget *owner) : WorkOrderEditor(installDeclaration(), owner)
{
    setObjectName(u"Form_IS_Edit1"_s);
    Edit3 = repairLineBox(this, u"Edit3"_s, u"引用单号"_s);
    setReadOnlyBox(Edit3);
    // fieldsAfter hands out Edit3, so the box has to exist before the layout asks for it. The call
    // also belongs in this constructor, because virtual calls reach this class's overrides only
    // once the base constructor has finished.
    assemble();
}

// 引用单号 after 生产日期.
QList<std::pair<QString, QWidget *>> TForm_IS_Edit1::fieldsAfter(const QWidget *box) const
{
    return box == MaskEdit2 ? QList<std::pair<QString, QWidget *>> { { u"引用单号："_s, Edit3 } }
                            : QList<std::pair<QString, QWidget *>> {};
}

QList<QCheckBox *> TForm_IS_Edit1::headFlags() const
{
    return { CheckBox2 };
}

// The installation writes only the shared head columns.
QList<WorkOrderHeadColumn> TForm_IS_Edit1::columnsAfter(const QString &) const
{
    return {};
}

// The goods type after the brand, while the account set requires it.
QList<WorkOrderEditor::TextLimit> TForm_IS_Edit1::limitsAfter(const QWidget *box) const
{
    if (box != BoxBrand || !Session().InstallGoodsTypeLimit)
        return {};
    return { { BoxGoodstype, 0, u"产品类别不能为空，请重新选择！"_s, u"goodstypeid"_s } };
}

// The names of the ticked installation contents, joined, replace the content (also by nothing).
void TForm_IS_Edit1::pickContent()
{
    const std::optional<PickedRows> picked = pick(PickerKind::InstallContents, this);
    // No result leaves the typed content as it is, unlike an empty choice, which clears it.
    if (!picked)
        return;
    Edit15->setText(JoinChosenTexts(*picked, u"name"_s));
    afterContent()->setFocus();
}

// The quoted sales bill's code, and the goods type's caption red while the account set requires a goods type.
void TForm_IS_Edit1::headFilled()
{
    Edit3->setText(listCellText(ClientDataSet1().value(0, u"by_referbillcode"_s)));
    for (QLabel *caption : findChildren<QLabel *>()) {
        // The caption is found through its buddy, the box it belongs to; labels with another buddy
        // or none are passed over.
        if (caption->buddy() != BoxGoodstype)
            continue;
        // Works on a copy of the palette, so the caption's other colours are kept. With the
        // setting off, the text colour is written back unchanged.
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText,
            Session().InstallGoodsTypeLimit ? QColor(Qt::red) : palette.color(QPalette::WindowText));
        caption->setPalette(palette);
    }
}

bool EditInstallBill(QWidget *owner, int installId, int mode)
{
    // The rights stand in a fixed order, dispatch before settlement.
    return editWorkOrderBill<TForm_IS_Edit1>(owner, installId, mode, { u"1000103"_s, u"1100113"_s });
}
